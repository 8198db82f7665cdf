#include "platform/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"

namespace {

constexpr uint32_t kLong = 10000;  // bounds every wait that should succeed

TEST(TimerTest, UnarmedTimerTimesOut) {
    plat::WaitableTimer timer(false);
    EXPECT_FALSE(timer.Wait(30));
}

TEST(TimerTest, OneShotAutoResetSignalsOnce) {
    plat::WaitableTimer timer(false);
    ASSERT_TRUE(timer.Arm(10));
    EXPECT_TRUE(timer.Wait(kLong));
    EXPECT_FALSE(timer.Wait(50));
}

TEST(TimerTest, OneShotManualResetStaysSignalled) {
    plat::WaitableTimer timer(true);
    ASSERT_TRUE(timer.Arm(10));
    EXPECT_TRUE(timer.Wait(kLong));
    EXPECT_TRUE(timer.Wait(0));
    EXPECT_TRUE(timer.Wait(0));
}

TEST(TimerTest, PeriodicTimerSignalsRepeatedly) {
    plat::WaitableTimer timer(false);
    ASSERT_TRUE(timer.Arm(5, 5));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(timer.Wait(kLong)) << "period " << i;
    timer.Cancel();
    timer.Wait(0);  // a period may have ended just before the cancel
    EXPECT_FALSE(timer.Wait(60));
}

TEST(TimerTest, CancelDisarmsWithoutSignalling) {
    for (bool manual : {false, true}) {
        plat::WaitableTimer timer(manual);
        ASSERT_TRUE(timer.Arm(200));
        timer.Cancel();
        EXPECT_FALSE(timer.Wait(400)) << "manual " << manual;
    }
}

TEST(TimerTest, RearmResetsSignalledState) {
    for (bool manual : {false, true}) {
        plat::WaitableTimer timer(manual);
        ASSERT_TRUE(timer.Arm(0));
        plat::SleepMs(30);  // let it fire without observing it
        ASSERT_TRUE(timer.Arm(60000));
        EXPECT_FALSE(timer.Wait(0)) << "manual " << manual;
        ASSERT_TRUE(timer.Arm(5));
        EXPECT_TRUE(timer.Wait(kLong)) << "manual " << manual;
    }
}

TEST(TimerTest, ArmingWakesThreadAlreadyWaiting) {
    plat::WaitableTimer timer(false);
    plat::Event waiting(true, false);
    std::atomic<bool> fired{false};
    plat::Thread waiter;
    ASSERT_TRUE(waiter.Start([&] {
        waiting.Set();
        fired = timer.Wait(kLong);
    }));
    ASSERT_TRUE(waiting.Wait(kLong));
    plat::SleepMs(10);
    ASSERT_TRUE(timer.Arm(10));
    waiter.Join();
    EXPECT_TRUE(fired.load());
}

// Waits in 100 ns steps: a 0.5 ms wait is neither refused nor rounded up to
// whole milliseconds on average (the median of many runs stays well below
// the 2 ms a millisecond-rounded wait would need), and a longer one lasts at
// least its due time.
TEST(TimerTest, FineWaitsBelowOneMillisecond) {
    plat::FineTimerResolution fine;
    plat::WaitableTimer timer(true);
    std::vector<uint64_t> took;
    for (int i = 0; i < 21; ++i) {
        const uint64_t start = plat::Monotonic100ns();
        ASSERT_TRUE(timer.ArmFine(5000));
        ASSERT_TRUE(timer.Wait(kLong));
        took.push_back(plat::Monotonic100ns() - start);
    }
    std::sort(took.begin(), took.end());
    EXPECT_LT(took[took.size() / 2], 20000u);
    const uint64_t start = plat::Monotonic100ns();
    ASSERT_TRUE(timer.ArmFine(300000));
    ASSERT_TRUE(timer.Wait(kLong));
    EXPECT_GE(plat::Monotonic100ns() - start, 290000u);
}

TEST(TimerTest, FineArmResetsSignalledStateAndZeroFiresAtOnce) {
    plat::WaitableTimer timer(true);
    ASSERT_TRUE(timer.ArmFine(0));
    EXPECT_TRUE(timer.Wait(kLong));
    ASSERT_TRUE(timer.ArmFine(600000000));  // one minute
    EXPECT_FALSE(timer.Wait(0));
}

}  // namespace
