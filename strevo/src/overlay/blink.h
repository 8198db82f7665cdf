// Whether an on-screen item shows on this frame, and its counter after it.
#pragma once

#include <cstdint>

namespace strevo::overlay {

constexpr int32_t kModeCountDown = 3;
constexpr int32_t kModeEndless = 5;
constexpr int32_t kModeAlways = 6;

struct BlinkStep {
    bool show = false;
    bool remove = false;  // count-down ran out: the item goes after this frame
};

// Advances *counter by one frame of the item's mode. Counters wrap around
// as unsigned words instead of overflowing.
BlinkStep Blink(int32_t mode, int32_t period, int32_t* counter);

}  // namespace strevo::overlay
