// The event side: runs on the streaming library's threads in a handle's
// turn of events, so nothing here waits for another thread or touches a
// window.
#include "qx_strkit.h"
#include "reconnect/reconnect_supervisor.h"

namespace panoctl {
namespace {

// Moves the word from `from` to `to` only when it still holds `from`.
void Advance(std::atomic<int32_t>& word, int32_t from, int32_t to) {
    word.compare_exchange_strong(from, to);
}

}  // namespace

void ReconnectSupervisor::Post(NoticeKind kind, int32_t slot, int32_t a) {
    if (poster_ == nullptr) return;
    PanelNotice notice{kind, slot, a, nullptr};
    poster_->Post(std::move(notice));
}

int32_t ReconnectSupervisor::OnStreamEvent(int32_t slot, int32_t event, int32_t length) {
    if (closing_.load()) return -1;
    if (!ValidSlot(slot)) return 0;
    Slot& s = slots_[slot];
    switch (event) {
        case QX_STRKIT_EVENT_PLAYING:
            Trace(slot, SlotStep::kPlaying, 0, SlotActor::kStream);
            MarkConnected(slot, 1, SlotActor::kStream);
            s.connecting = 0;
            Post(NoticeKind::kSetupRequest, slot);
            Post(NoticeKind::kConnectResult, slot, 1);
            break;
        case QX_STRKIT_EVENT_CONNECT_FAILED:
        case QX_STRKIT_EVENT_AUTH_FAILED:
            Trace(slot, SlotStep::kConnectFailed, event, SlotActor::kStream);
            MarkConnected(slot, 0, SlotActor::kStream);
            s.connecting = 0;
            Post(NoticeKind::kConnectResult, slot, 0);
            break;
        case QX_STRKIT_EVENT_DISCONNECTED: {
            // The notice names the connect it ends: by the time the window
            // thread reads it a reconnect may have brought a new stream up.
            const int32_t generation = s.generation.load();
            Trace(slot, SlotStep::kDisconnected, generation, SlotActor::kStream);
            s.connecting = 0;
            Advance(s.resume, kResumeStopped, kResumeEnded);
            Post(NoticeKind::kChannelDisconnected, slot, generation);
            break;
        }
        case QX_STRKIT_EVENT_LINK_LOST:
            Trace(slot, SlotStep::kLinkLost, 0, SlotActor::kStream);
            return OnLinkLost(slot);
        case QX_STRKIT_EVENT_RECORD_STARTED:
            s.resume = kResumeRecording;
            break;
        case QX_STRKIT_EVENT_RECORD_STOPPED:
            Advance(s.resume, kResumeRecording, kResumeStopped);
            break;
        case QX_STRKIT_EVENT_CGI_DONE:
            Post(NoticeKind::kPictureAttrs, slot, length);
            break;
        default:
            break;
    }
    return 0;
}

// The old reconnect rounds are ended through the stop event and the slot's
// own thread starts new ones: a join here could wait for a connect thread
// that is itself waiting for the turn this callback runs in.
int32_t ReconnectSupervisor::OnLinkLost(int32_t slot) {
    Slot& s = slots_[slot];
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.userDisconnect) return kPanelErrUserDisconnect;
    s.connecting = 0;
    Advance(s.resume, kResumeEnded, kResumeAfterReconnect);
    if (!EnsureThread(slot)) return kPanelErrNoWorker;
    s.reconnectPending = true;
    s.stop.Set();
    s.jobs.Wake();
    return 0;
}

void ReconnectSupervisor::UserRecording(int32_t slot) {
    if (ValidSlot(slot)) slots_[slot].resume = kResumeNone;
}

void ReconnectSupervisor::Trace(int32_t slot, SlotStep step, int32_t value, SlotActor who) const {
    if (trace_) trace_(slot, step, value, who);
}

void ReconnectSupervisor::MarkConnected(int32_t slot, int32_t value, SlotActor who) {
    slots_[slot].connected = value;
    Trace(slot, SlotStep::kConnectedWord, value, who);
}

void ReconnectSupervisor::SetConnected(int32_t slot, int32_t value) {
    if (ValidSlot(slot)) MarkConnected(slot, value, SlotActor::kWindow);
}

bool ReconnectSupervisor::IsCurrent(int32_t slot, int32_t generation) const {
    if (!ValidSlot(slot)) return false;
    const bool current = slots_[slot].generation.load() == generation;
    if (!current) Trace(slot, SlotStep::kStaleNotice, generation, SlotActor::kWindow);
    return current;
}

int32_t ReconnectSupervisor::Generation(int32_t slot) const {
    return ValidSlot(slot) ? slots_[slot].generation.load() : 0;
}

void ReconnectSupervisor::ClearConnected(int32_t slot, int32_t generation) {
    if (!ValidSlot(slot)) return;
    Slot& s = slots_[slot];
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.generation.load() != generation) return;
        s.connected = 0;
    }
    // Told once the lock is released, as every step of the trace is.
    Trace(slot, SlotStep::kConnectedWord, 0, SlotActor::kWindow);
}

int32_t ReconnectSupervisor::GetConnected(int32_t slot) const {
    return ValidSlot(slot) ? slots_[slot].connected.load() : 0;
}

int32_t ReconnectSupervisor::IsReconnecting(int32_t slot) const {
    return ValidSlot(slot) ? slots_[slot].waitForConnect.load() : 0;
}

int32_t ReconnectSupervisor::GetResumeWord(int32_t slot) const {
    return ValidSlot(slot) ? slots_[slot].resume.load() : 0;
}

}  // namespace panoctl
