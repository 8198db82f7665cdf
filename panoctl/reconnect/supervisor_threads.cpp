// The threads: one supervisor per slot (reconnect rounds and disconnects),
// the connect-all worker, and the window thread's pumping waits for them.
#include "reconnect/reconnect_supervisor.h"

namespace panoctl {

ReconnectSupervisor::ReconnectSupervisor(ChannelPort* port, PanelPoster* poster,
                                         ReconnectTiming timing)
    : port_(port), poster_(poster), timing_(timing) {}

ReconnectSupervisor::~ReconnectSupervisor() {
    Shutdown(nullptr);
}

// A thread that has left its loop runs no job queued after that, though it
// is not joined yet: closing joins it while the window thread dispatches
// its messages, and a disconnect among them runs on the caller.
bool ReconnectSupervisor::EnsureThread(int32_t slot) {
    Slot& s = slots_[slot];
    if (s.left) return false;
    if (s.thread.Joinable()) return true;
    if (s.quit) return false;
    s.ended.Reset();
    ++live_;
    if (s.thread.Start([this, slot] { SlotLoop(slot); })) return true;
    --live_;
    return false;
}

void ReconnectSupervisor::SlotLoop(int32_t slot) {
    Slot& s = slots_[slot];
    for (;;) {
        RunDisconnects(slot);
        std::unique_lock<std::mutex> hold(s.lock);
        if (s.jobs.Pending()) continue;  // a disconnect goes before all else
        if (s.quit) {
            s.left = true;
            break;
        }
        if (!s.reconnectPending) {
            hold.unlock();
            s.jobs.Wait(plat::kWaitForever);
            continue;
        }
        // Taken under the lock a user disconnect takes too: a disconnect
        // either cancelled this request or comes after the reset and ends
        // the rounds through the stop event.
        s.reconnectPending = false;
        s.stop.Reset();
        s.waitForConnect = 1;
        hold.unlock();
        MarkConnected(slot, 0, SlotActor::kSupervisor);  // the trace runs unlocked
        RunReconnect(slot);
    }
    Trace(slot, SlotStep::kThreadLeft, 0, SlotActor::kSupervisor);
    s.ended.Set();
    --live_;
}

void ReconnectSupervisor::RunDisconnects(int32_t slot) {
    for (const std::shared_ptr<DisconnectJob>& job : slots_[slot].jobs.TakeAll()) {
        RunDisconnect(slot);
        job->done.Set();
    }
}

void ReconnectSupervisor::RunReconnect(int32_t slot) {
    Slot& s = slots_[slot];
    ConnectSlot(slot, SlotActor::kSupervisor);
    s.waitForConnect = 0;
    bool again = false;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        again = s.reconnectPending || s.userDisconnect || s.quit;
    }
    if (!again && s.connected.load() == 1 && s.resume.load() == kResumeAfterReconnect)
        port_->ResumeRecording(slot);
}

void ReconnectSupervisor::RunDisconnect(int32_t slot) {
    Slot& s = slots_[slot];
    if (ConnectedNow(slot)) port_->DisConnect(slot);
    MarkConnected(slot, 0, SlotActor::kUser);
    s.connecting = 0;
    Post(NoticeKind::kStatus, slot, int32_t(StatusText::kDisconnect));
    std::lock_guard<std::mutex> hold(s.lock);
    s.userDisconnect = false;
    s.disconnectIdle.Set();
}

void ReconnectSupervisor::Disconnect(int32_t userFlag, int32_t slot, const PumpFn& pump) {
    if (!ValidSlot(slot)) return;
    Slot& s = slots_[slot];
    auto job = std::make_shared<DisconnectJob>();
    bool queued = false;
    for (;;) {
        WaitPumping(s.disconnectIdle, plat::kWaitForever, pump);
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.userDisconnect) continue;  // another disconnect took it first
        // The test-and-set and the stop signal under the lock the
        // supervisor resets the stop event under: neither can be lost.
        s.userDisconnect = true;
        s.disconnectIdle.Reset();
        s.reconnectPending = false;
        s.stop.Set();
        if (userFlag == 1) s.resume = kResumeNone;
        queued = EnsureThread(slot);
        if (queued) s.jobs.Post(job);
        break;
    }
    if (!queued) {
        // No thread left to run it (the panel is closing): run it here.
        RunDisconnect(slot);
        return;
    }
    WaitPumping(job->done, plat::kWaitForever, pump);
}

void ReconnectSupervisor::SetSlotCount(int32_t n) {
    if (n >= 1 && n <= kSupervisedSlots) slotCount_ = n;
}

void ReconnectSupervisor::ConnectAllLoop() {
    for (int32_t slot = 0; slot < slotCount_.load(); ++slot) {
        if (allStop_.Wait(0) || closing_.load()) break;
        MarkConnected(slot, 0, SlotActor::kConnectAll);
        ConnectSlot(slot, SlotActor::kConnectAll);
        if (slots_[slot].resume.load() == kResumeAfterReconnect) port_->ResumeRecording(slot);
    }
    allEnded_.Set();
    --live_;
}

int32_t ReconnectSupervisor::ConnectAll(int32_t start, const PumpFn& pump) {
    if (allStopping_) return -1;
    if (start == 0) return StopConnectAll(pump, true);
    if (all_.Joinable() || closing_.load()) return -1;
    allEnded_.Reset();
    ++live_;
    if (all_.Start([this] { ConnectAllLoop(); })) return 0;
    --live_;
    return -1;
}

int32_t ReconnectSupervisor::StopConnectAll(const PumpFn& pump, bool disconnect) {
    allStopping_ = true;
    if (all_.Joinable()) {
        allStop_.Set();
        WaitPumping(allEnded_, plat::kWaitForever, pump);
        all_.Join();
    }
    if (disconnect) {
        for (int32_t slot = 0; slot < slotCount_.load(); ++slot) {
            SetConnected(slot, 0);
            Disconnect(1, slot, pump);
        }
    }
    allStop_.Reset();
    allStopping_ = false;
    return 0;
}

void ReconnectSupervisor::Shutdown(const PumpFn& pump) {
    closing_ = true;
    StopConnectAll(pump, false);
    for (Slot& s : slots_) {
        {
            std::lock_guard<std::mutex> hold(s.lock);
            s.quit = true;
            s.reconnectPending = false;
            s.stop.Set();
            s.jobs.Wake();
        }
        if (!s.thread.Joinable()) continue;
        WaitPumping(s.ended, plat::kWaitForever, pump);
        s.thread.Join();
    }
}

}  // namespace panoctl
