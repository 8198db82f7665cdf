// CAVLC residual of one macroblock into the levels of the hand-off.
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

// Error bits of the blocks (see DecodeResidualBlockCavlc).
uint32_t DecodeResidualCavlc(H264Decoder& d);
uint32_t DecodeResidualI16x16Cavlc(H264Decoder& d);

}  // namespace h264
