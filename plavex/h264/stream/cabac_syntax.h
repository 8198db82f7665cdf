// CABAC binarisations of the macroblock-layer syntax elements of I and P
// slices, with their context indices from the neighbours' records.
#pragma once

#include <cstdint>

#include "cabac_engine.h"
#include "decoder.h"

namespace h264 {

// One bin with context ctxIdx of the slice's contexts; inline, since the
// residual loops spend most of a CABAC slice's time in it.
inline uint32_t CabacBin(H264Decoder& d, int ctxIdx) {
    return CabacDecodeDecision(d.cabac, d.cabacCtx[ctxIdx]);
}

uint32_t CabacMbSkipFlag(H264Decoder& d);
// Internal macroblock type (I slices 23..48; P slices 18..21, 23..48).
int32_t CabacMbType(H264Decoder& d);
uint32_t CabacSubMbType(H264Decoder& d);
// ref_idx_l0 of the partition whose first 4x4 block is n (0 when one
// reference is active).
uint32_t CabacRefIdx(H264Decoder& d, int n);
// mvd_l0 (x, y) of the partition whose first 4x4 block is n.
void CabacMvdPair(H264Decoder& d, int n, int32_t mvd[2]);
uint32_t CabacIntraChromaPredMode(H264Decoder& d);
uint32_t CabacPrevIntraPredModeFlag(H264Decoder& d);
uint32_t CabacRemIntraPredMode(H264Decoder& d);
// Luma bits 0..3, chroma in bits 4..5.
uint32_t CabacCodedBlockPattern(H264Decoder& d);
uint32_t CabacTransform8x8Flag(H264Decoder& d);
int32_t CabacMbQpDelta(H264Decoder& d);

}  // namespace h264
