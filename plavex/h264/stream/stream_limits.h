// The picture size and reference frames an Annex-B stream's first sequence
// parameter set asks for.
#pragma once

#include <cstdint>

namespace h264 {

// The largest instance the decoder makes.
constexpr uint32_t kLargestWidthMbs = 352;
constexpr uint32_t kLargestHeightMbs = 256;
constexpr uint32_t kLargestRefFrames = 16;

struct StreamLimits {
    uint32_t widthMbs;
    uint32_t heightMbs;  // frame macroblock rows
    uint32_t refFrames;
    uint32_t offset;  // of the start code (00 00 01) in front of the unit
};

// False when the bytes hold no sequence parameter set that an instance of
// the largest size accepts.
bool FindStreamLimits(const uint8_t* data, uint32_t length, StreamLimits* limits);

}  // namespace h264
