// CAVLC residual blocks: coeff_token, levels, zeros and runs.
#pragma once

#include <cstdint>

#include "bit_reader.h"

namespace h264 {

// One coefficient block: levels land in coeffLevel (scan order, from index
// 0 of the block's coefficients), which has room for 16 and is written in
// full, zeros beyond maxNumCoeff (a fixed size clears without a loop).
// maxNumCoeff is 4 (chroma DC), 15 or 16; nC -1 is chroma DC. Returns
// TotalCoeff; *error gets 1 for counts or runs out of range, 128 for an
// invalid token.
int32_t DecodeResidualBlockCavlc(BitReader& br, int32_t nC, int32_t maxNumCoeff,
                                 int32_t* coeffLevel, uint32_t* error);

// An AC block (15 coefficients) written where the macroblock's hand-off
// keeps it: scan index i of the block at coeffLevel[i + 1], coeffLevel[0]
// zero, all 16 written.
int32_t DecodeAcBlockCavlc(BitReader& br, int32_t nC, int32_t* coeffLevel, uint32_t* error);

// A chroma DC block: its four levels, nothing beyond them.
int32_t DecodeChromaDcCavlc(BitReader& br, int32_t* coeffLevel, uint32_t* error);

}  // namespace h264
