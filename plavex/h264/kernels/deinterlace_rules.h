// The constants of the motion-adaptive field deinterlacer, shared by both
// kernel sets.
#pragma once

#include <cstdint>

namespace h264 {

constexpr int32_t kDeinterlaceQuiet = 45;       // activity below which an area is quiet
constexpr int32_t kDeinterlaceQuietLimit = 40;  // motion threshold of quiet areas
constexpr int32_t kDeinterlaceBusyLimit = 130;  // motion threshold elsewhere
constexpr uint8_t kDeinterlaceStaticCount = 3;  // counter value of a static area

}  // namespace h264
