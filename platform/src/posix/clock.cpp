// The monotonic clock (CLOCK_MONOTONIC) and sleeping.
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace plat {
namespace {

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

}  // namespace

uint64_t MonotonicMs() {
    timespec now = Now();
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

uint64_t Monotonic100ns() {
    timespec now = Now();
    return uint64_t(now.tv_sec) * 10000000u + uint64_t(now.tv_nsec) / 100u;
}

void SleepMs(uint32_t ms) {
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec left{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // A signal cuts the sleep short; finish the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace plat
