// Tables of the CABAC engine and its contexts.
#pragma once

#include <cstdint>

namespace h264 {

constexpr int kCabacContexts = 460;

// (m, n) by ctxIdx: I slices, and P slices by cabac_init_idc.
extern const int16_t kCabacInitI[kCabacContexts][2];
extern const int16_t kCabacInitP[kCabacContexts][3][2];

// rangeTabLPS by pStateIdx and qCodIRangeIdx; state transitions.
extern const uint8_t kRangeTabLps[64][4];
// The two transitions side by side, [valMPS taken or not][pStateIdx], so
// that the decision reads the next state without a branch.
extern const uint8_t kTransIdx[2][64];
extern const uint8_t (&kTransIdxLps)[64];
extern const uint8_t (&kTransIdxMps)[64];

// ctxIdxInc of significant_coeff_flag of 8x8 blocks (frame, field) and of
// last_significant_coeff_flag, by scan index.
extern const uint8_t kSig8x8Inc[2][64];
extern const uint8_t kLast8x8Inc[64];

}  // namespace h264
