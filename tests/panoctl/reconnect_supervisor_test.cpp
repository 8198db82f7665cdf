// The connection supervisor against a scripted streaming side: the
// record-resume chain, the waiting rounds and their retries, user
// disconnects racing link losses, connect-all, and link losses raised under
// the library's lock while a worker is inside a connect.
#include "reconnect/reconnect_supervisor.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "qx_strkit.h"
#include "reconnect/channel_manager_port.h"
#include "supervisor_standin.h"

namespace panoctl {
namespace {

using standin::NoticeQueue;
using standin::Port;
using standin::Watchdog;

constexpr ReconnectTiming kFast{0, 0, 120, 6, 3};

TEST(ReconnectSupervisor, RecordResumeChainRestartsRecordingAfterReconnect) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, kFast);
    port.onConnect = [&](int32_t slot, int) {
        sup.OnStreamEvent(slot, QX_STRKIT_EVENT_PLAYING, 0);
        return 0;
    };
    for (int32_t e : {QX_STRKIT_EVENT_RECORD_STARTED, QX_STRKIT_EVENT_RECORD_STOPPED,
                      QX_STRKIT_EVENT_DISCONNECTED})
        EXPECT_EQ(sup.OnStreamEvent(2, e, 0), 0);
    EXPECT_EQ(sup.GetResumeWord(2), kResumeEnded);
    EXPECT_EQ(sup.OnStreamEvent(2, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
    ASSERT_TRUE(port.resumed.Wait(10000));
    sup.Shutdown(nullptr);
    EXPECT_EQ(port.resumes[2].load(), 1);
    EXPECT_EQ(sup.LiveThreads(), 0);
}

TEST(ReconnectSupervisor, ConnectOnAConnectedSlotCallsNothing) {
    Port port;
    ReconnectSupervisor sup(&port, nullptr, kFast);
    port.state[1] = QX_STRKIT_SESSION_PLAYING;
    EXPECT_EQ(sup.Connect(1), 0);
    EXPECT_EQ(port.connects[1].load(), 0);
}

TEST(ReconnectSupervisor, FailingConnectsRetryEveryThirdRoundFor120Rounds) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, kFast);
    port.onConnect = [](int32_t, int) { return int32_t(0xA1868001); };
    ASSERT_EQ(sup.OnStreamEvent(0, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
    ASSERT_TRUE(queue.WaitStatus(0, StatusText::kDisconnect));
    EXPECT_EQ(port.connects[0].load(), 41);
    EXPECT_EQ(sup.IsReconnecting(0), 0);
}

// A retry answered "busy" started nothing: the rounds go on reading the
// slot's state, and once the stream is up (here before any event says so)
// no further request goes out to tear it down.
TEST(ReconnectSupervisor, BusyRetryIsNotRepeatedAndTheStreamIsKept) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, ReconnectTiming{1, 1, 120, 6, 3});
    port.onConnect = [&](int32_t slot, int calls) {
        if (calls == 1) return int32_t(0xA1868001);
        port.state[slot] = QX_STRKIT_SESSION_PLAYING;
        return QX_STRKIT_ERR_BUSY;
    };
    ASSERT_EQ(sup.OnStreamEvent(5, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
    ASSERT_TRUE(queue.WaitStatus(5, StatusText::kConnected));
    sup.Shutdown(nullptr);
    EXPECT_EQ(port.connects[5].load(), 2);
    EXPECT_EQ(port.disconnects[5].load(), 0);
}

// The library's connect thread may raise its outcome before the connect
// call has returned (a refused connection fails at once), and a retry may
// find that thread still ending ("busy"). Neither leaves the slot waiting
// for an event that has already come: the rounds ask again until it plays.
TEST(ReconnectSupervisor, OutcomeRaisedBeforeTheRequestReturnsIsNotLost) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, kFast);
    port.onConnect = [&](int32_t slot, int calls) {
        if (calls == 3) {
            port.state[slot] = QX_STRKIT_SESSION_PLAYING;
            sup.OnStreamEvent(slot, QX_STRKIT_EVENT_PLAYING, 0);
            return 0;
        }
        sup.OnStreamEvent(slot, QX_STRKIT_EVENT_CONNECT_FAILED, 0);
        return calls == 1 ? 0 : QX_STRKIT_ERR_BUSY;
    };
    ASSERT_EQ(sup.OnStreamEvent(10, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
    ASSERT_TRUE(queue.WaitStatus(10, StatusText::kConnected));
    sup.Shutdown(nullptr);
    EXPECT_EQ(port.connects[10].load(), 3);
    EXPECT_EQ(sup.GetConnected(10), 1);
}

// The disconnect notice of a lost link reaches the window thread only after
// the reconnect brought a new stream up: it must not mark the playing slot
// not connected. A notice of the stream as it is still does.
TEST(ReconnectSupervisor, StaleDisconnectNoticeLeavesANewerConnectionAlone) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, kFast);
    port.onConnect = [&](int32_t slot, int) {
        port.state[slot] = QX_STRKIT_SESSION_PLAYING;
        sup.OnStreamEvent(slot, QX_STRKIT_EVENT_PLAYING, 0);
        return 0;
    };
    ASSERT_EQ(sup.Connect(9), 0);
    ASSERT_EQ(sup.GetConnected(9), 1);
    // The library's own disconnect raises event 0, then the loss.
    port.state[9] = QX_STRKIT_SESSION_DISCONNECTED;
    sup.OnStreamEvent(9, QX_STRKIT_EVENT_DISCONNECTED, 0);
    int32_t stale = -1;
    for (const PanelNotice& n : queue.Drain())
        if (n.kind == NoticeKind::kChannelDisconnected && n.slot == 9) stale = n.a;
    ASSERT_NE(stale, -1);
    EXPECT_TRUE(sup.IsCurrent(9, stale));
    ASSERT_EQ(sup.OnStreamEvent(9, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
    ASSERT_TRUE(queue.WaitStatus(9, StatusText::kConnected));
    EXPECT_FALSE(sup.IsCurrent(9, stale));
    sup.ClearConnected(9, stale);
    EXPECT_EQ(sup.GetConnected(9), 1);
    sup.ClearConnected(9, sup.Generation(9));
    EXPECT_EQ(sup.GetConnected(9), 0);
    sup.Shutdown(nullptr);
}

// Every request, outcome and change of the connected word reaches the
// trace with the thread that made it.
TEST(ReconnectSupervisor, TraceTellsRequestsOutcomesAndWhoChangedTheWord) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, kFast);
    std::mutex lock;
    std::vector<std::pair<SlotStep, SlotActor>> steps;
    sup.SetTrace([&](int32_t slot, SlotStep step, int32_t, SlotActor who) {
        std::lock_guard<std::mutex> hold(lock);
        if (slot == 11) steps.emplace_back(step, who);
    });
    port.onConnect = [&](int32_t slot, int calls) {
        if (calls == 1) return QX_STRKIT_ERR_BUSY;
        sup.OnStreamEvent(slot, QX_STRKIT_EVENT_PLAYING, 0);
        return 0;
    };
    ASSERT_EQ(sup.OnStreamEvent(11, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
    ASSERT_TRUE(queue.WaitStatus(11, StatusText::kConnected));
    sup.Shutdown(nullptr);
    const std::vector<std::pair<SlotStep, SlotActor>> expected = {
        {SlotStep::kLinkLost, SlotActor::kStream},
        {SlotStep::kConnectedWord, SlotActor::kSupervisor},
        {SlotStep::kRequest, SlotActor::kSupervisor},
        {SlotStep::kRoundsBegin, SlotActor::kSupervisor},
        {SlotStep::kPlaying, SlotActor::kStream},
        {SlotStep::kConnectedWord, SlotActor::kStream},
        {SlotStep::kRequest, SlotActor::kSupervisor},
        {SlotStep::kRoundsEnd, SlotActor::kSupervisor},
        {SlotStep::kThreadLeft, SlotActor::kSupervisor}};
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(steps, expected);
}

TEST(ReconnectSupervisor, LinkLossDuringUserDisconnectStartsNoReconnect) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, kFast);
    port.state[3] = QX_STRKIT_SESSION_PLAYING;
    int32_t answer = 0;
    port.onDisConnect = [&](int32_t slot) {
        answer = sup.OnStreamEvent(slot, QX_STRKIT_EVENT_LINK_LOST, 0);
    };
    sup.Disconnect(1, 3, nullptr);
    EXPECT_EQ(answer, kPanelErrUserDisconnect);
    sup.Shutdown(nullptr);
    EXPECT_EQ(port.connects[3].load(), 0);
}

TEST(ReconnectSupervisor, UserDisconnectEndsTheWaitingRoundsAtOnce) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    // Rounds that would wait a minute per check unless stopped.
    ReconnectSupervisor sup(&port, &queue, ReconnectTiming{60000, 60000, 120, 6, 3});
    ASSERT_EQ(sup.OnStreamEvent(4, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
    ASSERT_TRUE(queue.WaitStatus(4, StatusText::kConnecting));
    const uint64_t start = plat::MonotonicMs();
    sup.Disconnect(1, 4, nullptr);
    EXPECT_LT(plat::MonotonicMs() - start, 5000u);
    EXPECT_EQ(sup.IsReconnecting(4), 0);
}

// A user's disconnect right after a link loss wins, whichever thread runs
// first: no rounds run after it, and no recording is resumed.
TEST(ReconnectSupervisor, DisconnectRacingALinkLossIsNeverLost) {
    Watchdog dog(30);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, ReconnectTiming{1, 1, 120, 6, 3});
    port.onConnect = [](int32_t, int) { return int32_t(0xA1868001); };
    for (int round = 0; round < 40; ++round) {
        for (int32_t e : {QX_STRKIT_EVENT_RECORD_STARTED, QX_STRKIT_EVENT_RECORD_STOPPED,
                          QX_STRKIT_EVENT_DISCONNECTED})
            sup.OnStreamEvent(6, e, 0);
        ASSERT_EQ(sup.OnStreamEvent(6, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
        sup.Disconnect(1, 6, nullptr);
        const int after = port.connects[6].load();
        EXPECT_EQ(sup.GetResumeWord(6), kResumeNone);
        // A new disconnect is served only after anything still queued.
        sup.Disconnect(1, 6, nullptr);
        EXPECT_EQ(port.connects[6].load(), after) << "rounds ran after a user disconnect";
    }
    sup.Shutdown(nullptr);
    EXPECT_EQ(port.resumes[6].load(), 0);
}

TEST(ReconnectSupervisor, UserConnectClearsTheResumeWord) {
    Port port;
    ReconnectSupervisor sup(&port, nullptr, kFast);
    for (int32_t e : {QX_STRKIT_EVENT_RECORD_STARTED, QX_STRKIT_EVENT_RECORD_STOPPED,
                      QX_STRKIT_EVENT_DISCONNECTED})
        sup.OnStreamEvent(7, e, 0);
    ASSERT_EQ(sup.GetResumeWord(7), kResumeEnded);
    EXPECT_EQ(sup.Connect(7), 0);
    EXPECT_EQ(sup.GetResumeWord(7), kResumeNone);
}

TEST(ReconnectSupervisor, EventsArePostedNotActedOn) {
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, kFast);
    EXPECT_EQ(sup.OnStreamEvent(1, QX_STRKIT_EVENT_CGI_DONE, 4), 0);
    EXPECT_EQ(sup.OnStreamEvent(1, QX_STRKIT_EVENT_CONNECT_FAILED, 0), 0);
    const auto notices = queue.Drain();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, NoticeKind::kPictureAttrs);
    EXPECT_EQ(notices[0].a, 4);
    EXPECT_EQ(notices[1].kind, NoticeKind::kConnectResult);
    EXPECT_EQ(notices[1].a, 0);
    sup.Shutdown(nullptr);
    EXPECT_EQ(sup.OnStreamEvent(1, QX_STRKIT_EVENT_PLAYING, 0), -1);
}

// The connect-all worker's connect needs the window thread (a pane shown
// from the connect thread): stopping it from the window thread must keep
// dispatching, or both wait for ever.
TEST(ReconnectSupervisor, ConnectAllStopPumpsWhileItWaits) {
    Watchdog dog(30);
    Port port;
    NoticeQueue window;
    ReconnectSupervisor sup(&port, &window, kFast);
    plat::Event inside(true, false);
    std::atomic<bool> served{false};
    port.onConnect = [&](int32_t slot, int) {
        if (slot != 0) return 0;
        plat::Event answered(true, false);
        window.Post(PanelNotice{NoticeKind::kStatus, -1, 0, nullptr});
        inside.Set();
        // Stands for a message sent to the window thread.
        while (!served.load() && !answered.Wait(1)) {
        }
        return 0;
    };
    const PumpFn pump = [&] {
        for (const PanelNotice& n : window.Drain())
            if (n.slot == -1) served = true;
    };
    ASSERT_EQ(sup.ConnectAll(1, pump), 0);
    EXPECT_EQ(sup.ConnectAll(1, pump), -1);
    ASSERT_TRUE(inside.Wait(10000));
    EXPECT_EQ(sup.ConnectAll(0, pump), 0);
    EXPECT_TRUE(served.load());
    EXPECT_EQ(sup.ConnectAll(1, pump), 0);
    EXPECT_EQ(sup.ConnectAll(0, pump), 0);
    sup.Shutdown(pump);
    EXPECT_EQ(sup.LiveThreads(), 0);
}

// Connect-all serves the panel's channel count, not all sixteen slots.
TEST(ReconnectSupervisor, ConnectAllServesOnlyTheSlotCount) {
    Watchdog dog(30);
    Port port;
    ReconnectSupervisor sup(&port, nullptr, kFast);
    sup.SetSlotCount(2);
    sup.SetSlotCount(17);  // refused: stays 2
    plat::Event second(true, false);
    port.onConnect = [&](int32_t slot, int) {
        if (slot == 1) second.Set();
        return 0;
    };
    ASSERT_EQ(sup.ConnectAll(1, nullptr), 0);
    ASSERT_TRUE(second.Wait(10000));
    EXPECT_EQ(sup.ConnectAll(0, nullptr), 0);
    sup.Shutdown(nullptr);
    EXPECT_EQ(port.connects[0].load(), 1);
    EXPECT_EQ(port.connects[1].load(), 1);
    for (int32_t slot = 2; slot < kSupervisedSlots; ++slot)
        EXPECT_EQ(port.connects[slot].load(), 0);
}

// The library raises a link loss under its handle lock while the slot's
// worker is inside a connect that needs that lock: the callback must come
// back without waiting for the worker.
TEST(ReconnectSupervisor, LinkLossUnderTheLibraryLockNeverWaitsForTheWorker) {
    Watchdog dog(30);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, ReconnectTiming{1, 1, 120, 6, 3});
    constexpr int kRaises = 5;
    plat::Event raise(false, false);
    plat::Event locked(false, false);
    port.onConnect = [&](int32_t, int calls) {
        if (calls <= kRaises) {
            raise.Set();
            locked.Wait(10000);  // the raiser holds the library's lock now
            std::lock_guard<std::mutex> hold(port.lib);
        }
        return int32_t(0xA1868001);
    };
    std::atomic<int> answered{0};
    plat::Thread raiser;
    raiser.Start([&] {
        for (int i = 0; i < kRaises; ++i) {
            if (!raise.Wait(10000)) return;
            std::lock_guard<std::mutex> hold(port.lib);
            locked.Set();
            if (sup.OnStreamEvent(8, QX_STRKIT_EVENT_LINK_LOST, 0) == 0) ++answered;
        }
    });
    ASSERT_EQ(sup.OnStreamEvent(8, QX_STRKIT_EVENT_LINK_LOST, 0), 0);
    raiser.Join();
    EXPECT_EQ(answered.load(), kRaises);
    sup.Disconnect(1, 8, nullptr);
    sup.Shutdown(nullptr);
    EXPECT_EQ(sup.LiveThreads(), 0);
}

// Closing waits for each slot's thread while the window thread dispatches
// its messages; a disconnect among them (the automation interface, the
// context menu) may come when that thread has left its loop but is not yet
// joined. Nothing would run a job queued then: the disconnect runs on the
// caller, and closing ends.
TEST(ReconnectSupervisor, DisconnectWhileClosingAfterTheThreadLeftRunsOnTheCaller) {
    Watchdog dog(20);
    Port port;
    NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, kFast);
    plat::Event left(true, false);
    sup.SetTrace([&](int32_t slot, SlotStep step, int32_t, SlotActor) {
        if (slot == 5 && step == SlotStep::kThreadLeft) left.Set();
    });
    port.state[5] = QX_STRKIT_SESSION_PLAYING;
    sup.Disconnect(1, 5, nullptr);  // starts the slot's thread, which stays
    ASSERT_EQ(port.disconnects[5].load(), 1);
    port.state[5] = QX_STRKIT_SESSION_PLAYING;
    queue.Drain();
    bool asked = false;
    const PumpFn pump = [&] {
        if (asked || !left.Wait(10000)) return;
        asked = true;
        sup.Disconnect(1, 5, nullptr);
    };
    sup.Shutdown(pump);
    EXPECT_TRUE(asked);
    EXPECT_EQ(port.disconnects[5].load(), 2);
    EXPECT_TRUE(queue.WaitStatus(5, StatusText::kDisconnect, 0));
    EXPECT_EQ(sup.LiveThreads(), 0);
}

// The control's adapter reaches the channel manager: a slot without a
// handle reports its state as unreadable, so the rounds never count it as
// connected.
TEST(ReconnectSupervisor, ChannelManagerPortForwards) {
    ChannelManager manager(nullptr);
    int resumed = -1;
    ChannelManagerPort port(&manager, [&](int32_t slot) { resumed = slot; });
    int32_t state = 0;
    EXPECT_NE(port.GetState(3, &state), 0);
    EXPECT_NE(port.DisConnect(3), 0);
    port.ResumeRecording(3);
    EXPECT_EQ(resumed, 3);
}

}  // namespace
}  // namespace panoctl
