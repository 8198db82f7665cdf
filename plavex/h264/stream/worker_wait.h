// Short waits of the slice workers and their dispatcher: a condition that
// another processor is about to make true is polled for a few microseconds
// before the caller goes to sleep on an event, since a sleep and its wake-up
// cost system calls and a scheduler round trip, more than the wait itself
// when a row or a slice is about to end.
#pragma once

#include <cstdint>

namespace h264 {

// A processor hint that the caller is polling (no-op where there is none).
inline void CpuRelax() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

// Polls `ready` about kSpinRounds times; true as soon as it holds.
constexpr uint32_t kSpinRounds = 400;

template <typename Ready>
bool SpinUntil(Ready ready) {
    for (uint32_t i = 0; i < kSpinRounds; ++i) {
        if (ready()) return true;
        CpuRelax();
    }
    return ready();
}

}  // namespace h264
