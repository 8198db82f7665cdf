/*
 * Checks that the monotonic clock never decreases over 1000 reads, that milliseconds read first
 * stay within one of the 100 ns count divided by 10000, and that sleeping advances it.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, NeverGoesBackwardsAndBothUnitsAgree) {
    uint64_t previous = plat::Monotonic100ns();
    for (int i = 0; i < 1000; ++i) {
        uint64_t now = plat::Monotonic100ns();
        ASSERT_GE(now, previous);
        previous = now;
    }
    uint64_t ms = plat::MonotonicMs();
    uint64_t units = plat::Monotonic100ns();
    EXPECT_LE(ms, units / 10000 + 1);
}

TEST(ClockTest, SleepLetsTheClockAdvance) {
    uint64_t before = plat::Monotonic100ns();
    plat::SleepMs(20);
    plat::SleepMs(0);
    EXPECT_GT(plat::Monotonic100ns(), before);
}

}  // namespace
