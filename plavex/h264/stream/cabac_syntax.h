// CABAC binarisations of the macroblock-layer syntax elements of I and P
// slices, with their context indices from the neighbours' records.
#pragma once

#include <cstdint>

#include "cabac_engine.h"
#include "decoder.h"

namespace h264 {

// One bin with context ctxIdx of the slice's contexts; inline, since the
// residual loops spend most of a CABAC slice's time in it.
inline uint32_t CabacBin(SliceContext& sl, int ctxIdx) {
    return CabacDecodeDecision(sl.cabac, sl.cabacCtx[ctxIdx]);
}

uint32_t CabacMbSkipFlag(SliceContext& sl);
// Internal macroblock type (I slices 23..48; P slices 18..21, 23..48).
int32_t CabacMbType(SliceContext& sl);
uint32_t CabacSubMbType(SliceContext& sl);
// ref_idx_l0 of the partition whose first 4x4 block is n (0 when one
// reference is active).
uint32_t CabacRefIdx(SliceContext& sl, int n);
// mvd_l0 (x, y) of the partition whose first 4x4 block is n.
void CabacMvdPair(SliceContext& sl, int n, int32_t mvd[2]);
uint32_t CabacIntraChromaPredMode(SliceContext& sl);
uint32_t CabacPrevIntraPredModeFlag(SliceContext& sl);
uint32_t CabacRemIntraPredMode(SliceContext& sl);
// Luma bits 0..3, chroma in bits 4..5.
uint32_t CabacCodedBlockPattern(SliceContext& sl);
uint32_t CabacTransform8x8Flag(SliceContext& sl);
int32_t CabacMbQpDelta(SliceContext& sl);

}  // namespace h264
