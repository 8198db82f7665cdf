// The monotonic clock is the performance counter (GetTickCount is too coarse).
#include "platform/clock.h"

#include <windows.h>

namespace plat {
namespace {

// Counter ticks in units per second, split so that the product cannot
// overflow however long the machine has been running.
uint64_t CounterIn(uint64_t unitsPerSecond) {
    static const uint64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return uint64_t(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t ticks = uint64_t(now.QuadPart);
    return ticks / frequency * unitsPerSecond + ticks % frequency * unitsPerSecond / frequency;
}

}  // namespace

uint64_t MonotonicMs() {
    return CounterIn(1000);
}

uint64_t Monotonic100ns() {
    return CounterIn(10000000);
}

void SleepMs(uint32_t ms) {
    Sleep(ms);
}

}  // namespace plat
