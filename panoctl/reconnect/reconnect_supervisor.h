// The connection side of the live panel: per channel slot the connected,
// waiting and record-resume words, the connect with its waiting rounds, the
// reconnect after a link loss, the user disconnect, and the connect-all
// worker.
//
// Every slot has one supervisor thread of its own. The streaming library's
// event callback runs in the handle's turn of events (the library's connect
// thread waits for that turn to raise its outcome), so it only changes
// words, signals and posts: it never joins or waits. The
// supervisor thread runs the reconnect rounds and the disconnects; a
// second link loss ends the running rounds through the stop event and the
// same thread starts them again. The window thread never blocks on a thread
// that may need it: it waits while dispatching its messages (WaitPumping).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/command_queue.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "reconnect/channel_port.h"
#include "reconnect/panel_notice.h"
#include "reconnect/slot_trace.h"
#include "reconnect/wait_pumping.h"

namespace panoctl {

constexpr int32_t kPanelErrUserDisconnect = int32_t(0xA1888011);
constexpr int32_t kPanelErrNoUser = int32_t(0xA1888012);
constexpr int32_t kPanelErrNoWorker = int32_t(0xA1888021);
constexpr int32_t kSupervisedSlots = 16;

// The record-resume chain: recording (1), stopped by the stream's end (2),
// stream ended (3), link lost while it was recording (4: resume after the
// reconnect).
enum ResumeWord : int32_t {
    kResumeNone = 0,
    kResumeRecording = 1,
    kResumeStopped = 2,
    kResumeEnded = 3,
    kResumeAfterReconnect = 4
};

struct ReconnectTiming {
    uint32_t roundMs = 1000;  // pause between rounds
    uint32_t checkMs = 500;   // pause between connection checks of a round
    int32_t rounds = 120;
    int32_t checks = 6;      // checks per round while a connect is under way
    int32_t retryEvery = 3;  // a new connect request every third round
};

class ReconnectSupervisor {
public:
    ReconnectSupervisor(ChannelPort* port, PanelPoster* poster, ReconnectTiming timing = {});
    ~ReconnectSupervisor();  // Shutdown without a message pump
    ReconnectSupervisor(const ReconnectSupervisor&) = delete;
    ReconnectSupervisor& operator=(const ReconnectSupervisor&) = delete;

    // Streaming thread, in the handle's turn of events: the
    // connection events (0, 2, 6, 7, 19, 24, 25, 26). 0, -1 while closing,
    // kPanelErrUserDisconnect for a link loss during a user disconnect,
    // kPanelErrNoWorker when no supervisor thread can be started.
    int32_t OnStreamEvent(int32_t slot, int32_t event, int32_t length);

    // Window thread. A user's connect: the record-resume word starts again
    // at 0. 0 when a connect request was started (or the slot is
    // connected), -1 while closing, else the connect error.
    int32_t Connect(int32_t slot);
    // The disconnect runs on the slot's supervisor thread; the caller
    // dispatches its messages until it has ended. userFlag 1 (a user's
    // request) clears the record-resume word.
    void Disconnect(int32_t userFlag, int32_t slot, const PumpFn& pump);
    // 1 starts the connect-all worker (-1 while a stop runs or a worker is
    // held); 0 stops it, waiting while pumping, and disconnects every slot.
    int32_t ConnectAll(int32_t start, const PumpFn& pump);
    // Closing: refuses further events, ends the connect-all worker and every
    // supervisor thread (pumping while it waits). Idempotent.
    void Shutdown(const PumpFn& pump);
    // A user's own record start or stop.
    void UserRecording(int32_t slot);
    // The slots connect-all connects and disconnects (0 .. n - 1, 1..16).
    void SetSlotCount(int32_t n);

    // The window thread's own changes of the connected word.
    void SetConnected(int32_t slot, int32_t value);
    int32_t GetConnected(int32_t slot) const;
    // A disconnect notice carries the slot's connect generation of its
    // event. False when a newer connect request was made since: the notice
    // speaks of a stream already replaced and must change nothing.
    bool IsCurrent(int32_t slot, int32_t generation) const;
    int32_t Generation(int32_t slot) const;
    // Connected word 0, unless a newer connect request was made since the
    // notice of `generation` (checked under the slot's lock, which every
    // request takes to start a generation).
    void ClearConnected(int32_t slot, int32_t generation);
    // An onlooker of every request, outcome and connected-word change;
    // set before the first connect.
    void SetTrace(SlotTraceFn trace) { trace_ = std::move(trace); }
    // 1 while the slot's reconnect rounds run (the context menu refuses a
    // connect or disconnect then).
    int32_t IsReconnecting(int32_t slot) const;
    int32_t GetResumeWord(int32_t slot) const;
    // Supervisor and connect-all threads that have not ended.
    int32_t LiveThreads() const { return live_.load(); }

private:
    struct DisconnectJob {
        plat::Event done{true, false};
    };
    // The supervisor thread's work: disconnect jobs through its queue; the
    // reconnect request and the quit are words the thread looks at when
    // woken, since a disconnect takes a pending reconnect back and a second
    // link loss asks for the same one again. Jobs are posted and the words
    // set under `lock`, so the thread's look at all three is one step.
    struct Slot {
        std::mutex lock;
        bool userDisconnect = false;  // guarded by lock
        bool reconnectPending = false;
        bool quit = false;
        bool left = false;  // the thread has left its loop for good
        plat::CommandQueue<std::shared_ptr<DisconnectJob>> jobs;
        plat::Event stop{true, false};
        plat::Event disconnectIdle{true, true};
        plat::Thread thread;
        plat::Event ended{true, false};  // set when the thread has left its loop
        std::atomic<int32_t> waitForConnect{0};
        std::atomic<int32_t> connected{0};
        std::atomic<int32_t> connecting{0};
        // Advanced under `lock` by every connect request.
        std::atomic<int32_t> generation{0};
        std::atomic<int32_t> resume{kResumeNone};
    };

    bool ValidSlot(int32_t slot) const { return slot >= 0 && slot < kSupervisedSlots; }
    void Post(NoticeKind kind, int32_t slot, int32_t a = 0);
    void Trace(int32_t slot, SlotStep step, int32_t value, SlotActor who) const;
    void MarkConnected(int32_t slot, int32_t value, SlotActor who);
    int32_t OnLinkLost(int32_t slot);
    // Under the slot's lock: true when the slot's thread will run a job
    // posted now (started here if need be).
    bool EnsureThread(int32_t slot);
    void SlotLoop(int32_t slot);
    void RunDisconnects(int32_t slot);
    void RunReconnect(int32_t slot);
    void RunDisconnect(int32_t slot);
    int32_t ConnectSlot(int32_t slot, SlotActor who);
    int32_t WaitRounds(int32_t slot, int32_t result);
    bool WaitForConnection(int32_t slot);
    bool ConnectedNow(int32_t slot);
    int32_t RequestConnect(int32_t slot, SlotActor who);
    void ConnectAllLoop();
    int32_t StopConnectAll(const PumpFn& pump, bool disconnect);

    ChannelPort* port_;
    PanelPoster* poster_;
    ReconnectTiming timing_;
    SlotTraceFn trace_;
    std::atomic<bool> closing_{false};
    std::atomic<int32_t> live_{0};
    std::atomic<int32_t> slotCount_{kSupervisedSlots};
    Slot slots_[kSupervisedSlots];
    // Connect-all: used on the window thread only (the worker reads the
    // stop event and sets the ended one).
    plat::Thread all_;
    plat::Event allStop_{true, false};
    plat::Event allEnded_{true, false};
    bool allStopping_ = false;
};

}  // namespace panoctl
