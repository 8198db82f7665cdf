// CAVLC macroblock syntax.
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

// Error bits of one macroblock: ((parse << 1 | residual) << 1 | prediction) << 1.
uint32_t DecodeMbCavlcI(H264Decoder& d);
// An intra macroblock of internal type t (I or P slice).
uint32_t DecodeIntraMbCavlc(H264Decoder& d, int32_t t);
// One coded macroblock of a P slice; all ones for an mb_type above 30.
uint32_t DecodeMbCavlcP(H264Decoder& d);
// mb_qp_delta when the macroblock has coefficients, then its QPs; 1 for a
// delta out of range.
uint32_t ReadMbQpDeltaCavlc(H264Decoder& d);

}  // namespace h264
