// The motion-adaptive rule both field deinterlacers of the player follow
// (the decoder's, inside field-coded pictures, and the exported one over
// four stored fields): an area is quiet while its activity stays below
// kQuietActivity; a sample pair is still while its motion stays below the
// limit of its area; a pair still for kStillCount pictures takes the mean
// of two fields instead of an interpolation within one.
#pragma once

#include <cstdint>

namespace deinterlace {

constexpr int32_t kQuietActivity = 45;  // activity below which an area is quiet
constexpr int32_t kQuietLimit = 40;     // motion limit of quiet areas
constexpr int32_t kBusyLimit = 130;     // motion limit elsewhere
constexpr uint8_t kStillCount = 3;      // counter value of a still pair

// The motion limit of an area whose largest activity is `activity`.
constexpr int32_t MotionLimit(int32_t activity) {
    return activity < kQuietActivity ? kQuietLimit : kBusyLimit;
}

}  // namespace deinterlace
