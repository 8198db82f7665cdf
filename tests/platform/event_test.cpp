/*
 * Checks plat::Event against Win32 event rules. A manual-reset event stays set until Reset. An
 * auto-reset event is used up by the one wait it satisfies. A parameterised table covers
 * construction and zero-timeout waits. Thread tests start waiters on plat::Thread, sleep briefly
 * so they can block, and then call Set. The WaitAny tests check that it returns the lowest set
 * index, or -1 when nothing is set before the timeout, and that it consumes only auto-reset
 * events.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace {

constexpr uint32_t kLong = 10000;  // bounds every wait that should succeed

// Waits (bounded) until counter reaches at least target.
bool WaitForCount(const std::atomic<int>& counter, int target) {
    // The loop makes at most 1000 sleeps of 5, so it gives up after about 5 seconds; it returns
    // false rather than hanging, so the caller's ASSERT fails.
    for (int i = 0; i < 1000 && counter.load() < target; ++i) plat::SleepMs(5);
    return counter.load() >= target;
}

// firstWait and secondWait are the expected results of two zero-timeout waits straight after
// construction; for auto set they are true then false, because the first wait consumes the event.
struct StateCase {
    bool manualReset;
    bool initiallySet;
    bool firstWait;
    bool secondWait;
};

// gtest uses this overload to print a failing case as, for example, "auto set" instead of raw
// bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << (c.manualReset ? "manual" : "auto") << (c.initiallySet ? " set" : " unset");
}

class EventStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(EventStateTest, WaitsObserveAndConsumeAsWin32Events) {
    const StateCase& c = GetParam();
    plat::Event event(c.manualReset, c.initiallySet);
    EXPECT_EQ(event.Wait(0), c.firstWait);
    EXPECT_EQ(event.Wait(0), c.secondWait);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_EQ(event.Wait(0), c.manualReset);
    event.Set();
    // Reset clears even a manual-reset event that was just set.
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, EventStateTest,
                         ::testing::Values(StateCase{true, true, true, true},
                                           StateCase{true, false, false, false},
                                           StateCase{false, true, true, false},
                                           StateCase{false, false, false, false}),
                         [](const auto& info) {
                             // Gives names such as "ManualSet"; the four combinations are
                             // distinct, as gtest requires.
                             return std::string(info.param.manualReset ? "Manual" : "Auto") +
                                    (info.param.initiallySet ? "Set" : "Unset");
                         });

TEST(EventTest, TimedWaitOnUnsetEventReturnsFalse) {
    plat::Event event(true, false);
    EXPECT_FALSE(event.Wait(30));
}

TEST(EventTest, SetFromAnotherThreadWakesWaiter) {
    plat::Event event(false, false);
    std::atomic<int> woken{0};
    plat::Thread waiter;
    // The waiter adds 1 only if its Wait returned true within kLong, so a timeout leaves the count
    // at 0.
    ASSERT_TRUE(waiter.Start([&] { woken += event.Wait(kLong) ? 1 : 0; }));
    // The sleep lets the waiter block first, so Set has to wake a sleeping thread rather than find
    // the event already set.
    plat::SleepMs(20);
    event.Set();
    waiter.Join();
    EXPECT_EQ(woken.load(), 1);
    EXPECT_FALSE(event.Wait(0));  // the waiter consumed it
}

TEST(EventTest, AutoResetReleasesOneWaiterPerSet) {
    plat::Event event(false, false);
    std::atomic<int> woken{0};
    std::vector<plat::Thread> waiters(2);
    for (auto& t : waiters) ASSERT_TRUE(t.Start([&] { woken += event.Wait(kLong) ? 1 : 0; }));
    plat::SleepMs(20);
    event.Set();
    // After one Set exactly one waiter must wake; the extra sleep gives a wrongly released second
    // waiter time to raise the count before it is checked.
    ASSERT_TRUE(WaitForCount(woken, 1));
    plat::SleepMs(20);
    EXPECT_EQ(woken.load(), 1);
    // The second Set releases the remaining waiter, so the joins do not have to wait out kLong.
    event.Set();
    for (auto& t : waiters) t.Join();
    EXPECT_EQ(woken.load(), 2);
}

TEST(EventTest, ManualResetReleasesEveryWaiter) {
    plat::Event event(true, false);
    std::atomic<int> woken{0};
    std::vector<plat::Thread> waiters(3);
    for (auto& t : waiters) ASSERT_TRUE(t.Start([&] { woken += event.Wait(kLong) ? 1 : 0; }));
    // No sleep is needed here: a manual-reset event stays set, so a waiter that starts late still
    // passes.
    event.Set();
    for (auto& t : waiters) t.Join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_TRUE(event.Wait(0));
}

// Waits for any of several events, as the Win32 multiple-object wait.
TEST(EventWaitAny, GivesTheLowestSetEventAndConsumesAutoReset) {
    plat::Event manual(true, false), autoReset(false, false), other(true, false);
    plat::Event* events[3] = {&manual, &autoReset, &other};
    // With nothing set, WaitAny gives -1, whether the timeout is zero or 30.
    EXPECT_EQ(plat::WaitAny(events, 3, 0), -1);
    EXPECT_EQ(plat::WaitAny(events, 3, 30), -1);
    other.Set();
    autoReset.Set();
    // Events 1 and 2 are both set; the lowest index wins, and because event 1 is auto-reset it is
    // consumed.
    EXPECT_EQ(plat::WaitAny(events, 3, 0), 1);
    // other is manual-reset, so it is still set and is now the lowest.
    EXPECT_EQ(plat::WaitAny(events, 3, 0), 2);  // the auto-reset one was consumed
    manual.Set();
    EXPECT_EQ(plat::WaitAny(events, 3, kLong), 0);
    EXPECT_TRUE(manual.Wait(0));  // manual-reset events stay set
}

TEST(EventWaitAny, SetFromAnotherThreadWakesTheWaiter) {
    // Each index is tried in turn with fresh auto-reset events, so no state carries over between
    // rounds.
    for (int which = 0; which < 4; ++which) {
        std::vector<std::unique_ptr<plat::Event>> owned;
        plat::Event* events[4];
        for (auto*& e : events) {
            owned.push_back(std::make_unique<plat::Event>(false, false));
            e = owned.back().get();
        }
        // The start value -2 differs from the timeout result -1 and from every index.
        std::atomic<int> got{-2};
        plat::Thread waiter;
        ASSERT_TRUE(waiter.Start([&] { got = plat::WaitAny(events, 4, kLong); }));
        plat::SleepMs(10);
        events[which]->Set();
        waiter.Join();
        EXPECT_EQ(got.load(), which);
        // The winning event was auto-reset, so the wait that returned it consumed it.
        EXPECT_FALSE(events[which]->Wait(0));
    }
}

}  // namespace
