#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace {

constexpr uint32_t kLong = 10000;  // bounds every wait that should succeed

// Waits (bounded) until counter reaches at least target.
bool WaitForCount(const std::atomic<int>& counter, int target) {
    for (int i = 0; i < 1000 && counter.load() < target; ++i) plat::SleepMs(5);
    return counter.load() >= target;
}

struct StateCase {
    bool manualReset;
    bool initiallySet;
    bool firstWait;
    bool secondWait;
};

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
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, EventStateTest,
                         ::testing::Values(StateCase{true, true, true, true},
                                           StateCase{true, false, false, false},
                                           StateCase{false, true, true, false},
                                           StateCase{false, false, false, false}),
                         [](const auto& info) {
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
    ASSERT_TRUE(waiter.Start([&] { woken += event.Wait(kLong) ? 1 : 0; }));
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
    ASSERT_TRUE(WaitForCount(woken, 1));
    plat::SleepMs(20);
    EXPECT_EQ(woken.load(), 1);
    event.Set();
    for (auto& t : waiters) t.Join();
    EXPECT_EQ(woken.load(), 2);
}

TEST(EventTest, ManualResetReleasesEveryWaiter) {
    plat::Event event(true, false);
    std::atomic<int> woken{0};
    std::vector<plat::Thread> waiters(3);
    for (auto& t : waiters) ASSERT_TRUE(t.Start([&] { woken += event.Wait(kLong) ? 1 : 0; }));
    event.Set();
    for (auto& t : waiters) t.Join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_TRUE(event.Wait(0));
}

}  // namespace
