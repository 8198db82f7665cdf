// Callbacks run with no lock held: the gate an owner closes and the turn
// that delivers one thread's callbacks at a time, each re-entered from its
// own thread.
#include "platform/call_gate.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/event.h"
#include "platform/thread.h"

namespace {

TEST(CallGate, ClosingFromInsideACallDoesNotWaitForItself) {
    plat::CallGate gate;
    {
        plat::CallGate::Scope outer(gate);
        ASSERT_TRUE(outer.Entered());
        plat::CallGate::Scope inner(gate);  // a callback that calls back in
        ASSERT_TRUE(inner.Entered());
        gate.Close();  // the callback ends the owner
        plat::CallGate::Scope late(gate);
        EXPECT_FALSE(late.Entered());
    }
    EXPECT_FALSE(gate.Enter());
}

TEST(CallGate, ClosingWaitsForAnotherThreadsCall) {
    plat::CallGate gate;
    plat::Event inside(true, false);
    plat::Event release(true, false);
    std::atomic<bool> left{false};
    plat::Thread caller;
    caller.Start([&] {
        plat::CallGate::Scope call(gate);
        inside.Set();
        release.Wait(10000);
        left = true;
    });
    ASSERT_TRUE(inside.Wait(10000));
    std::atomic<bool> leftBeforeClosed{false};
    plat::Thread closer;
    closer.Start([&] {
        gate.Close();
        leftBeforeClosed = left.load();
    });
    release.Set();
    closer.Join();
    caller.Join();
    EXPECT_TRUE(leftBeforeClosed.load());
}

TEST(CallTurn, ReentersOnItsThreadAndKeepsOtherThreadsOut) {
    plat::CallTurn turn;
    plat::Event inside(true, false);
    plat::Event release(true, false);
    std::atomic<bool> firstRunning{false};
    std::atomic<bool> overlapped{false};
    plat::Thread first;
    first.Start([&] {
        plat::CallTurn::Scope outer(turn);
        plat::CallTurn::Scope inner(turn);  // a callback that raises another
        firstRunning = true;
        inside.Set();
        release.Wait(10000);
        firstRunning = false;
    });
    ASSERT_TRUE(inside.Wait(10000));
    plat::Thread second;
    second.Start([&] {
        plat::CallTurn::Scope scope(turn);
        overlapped = firstRunning.load();
    });
    release.Set();
    second.Join();
    first.Join();
    EXPECT_FALSE(overlapped.load());
}

}  // namespace
