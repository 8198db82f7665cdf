// CAVLC macroblock syntax of I slices.
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

// Error bits of one macroblock: ((parse << 1 | residual) << 1 | prediction) << 1.
uint32_t DecodeMbCavlcI(H264Decoder& d);

}  // namespace h264
