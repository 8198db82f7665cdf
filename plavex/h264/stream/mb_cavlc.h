// CAVLC macroblock syntax.
#pragma once

#include <cstdint>

namespace h264 {
struct SliceContext;
}

namespace h264 {

// Error bits of one macroblock: ((parse << 1 | residual) << 1 | prediction) << 1.
uint32_t DecodeMbCavlcI(SliceContext& sl);
// An intra macroblock of internal type t (I or P slice).
uint32_t DecodeIntraMbCavlc(SliceContext& sl, int32_t t);
// One coded macroblock of a P slice; all ones for an mb_type above 30.
uint32_t DecodeMbCavlcP(SliceContext& sl);
// mb_qp_delta when the macroblock has coefficients, then its QPs; 1 for a
// delta out of range.
uint32_t ReadMbQpDeltaCavlc(SliceContext& sl);

}  // namespace h264
