// Monotonic clock and sleeping.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary fixed point; never goes backwards.
uint64_t MonotonicMs();
// The same clock in 100-nanosecond units.
uint64_t Monotonic100ns();
// Sleeps at least ms milliseconds (0 yields the processor).
void SleepMs(uint32_t ms);

}  // namespace plat
