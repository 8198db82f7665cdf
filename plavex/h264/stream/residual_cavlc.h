// CAVLC residual of one macroblock into the residual areas of the work
// buffer, dequantised and inverse-transformed.
#pragma once

#include <cstdint>

#include "bit_reader.h"

struct H264Decoder;

namespace h264 {

// One coefficient block: levels land in coeffLevel (scan order, from index
// 0 of the block's coefficients). nC -1 is chroma DC. Returns TotalCoeff;
// *error gets 1 for counts or runs out of range, 128 for an invalid token.
int32_t DecodeResidualBlockCavlc(BitReader& br, int32_t nC, int32_t maxNumCoeff,
                                 int32_t* coeffLevel, uint32_t* error);
// (value x scale x 2^shift + round) >> down, in 64 bits and clamped to 16
// bits: no input can overflow it, and conforming streams never reach the
// clamp.
int16_t DequantCoefficient(int32_t value, int32_t scale, int32_t shift, int32_t round,
                           int32_t down);

uint32_t DecodeResidualCavlc(H264Decoder& d);
uint32_t DecodeResidualI16x16Cavlc(H264Decoder& d);

}  // namespace h264
