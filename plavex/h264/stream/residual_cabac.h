// CABAC residual of one macroblock into the levels of the hand-off, with
// the coded-block flags the neighbours' contexts read.
#pragma once

#include <cstdint>

namespace h264 {
struct SliceContext;
}

namespace h264 {

// Block categories (ctxBlockCat).
enum CabacBlockCat : int {
    kCatLumaDc = 0,
    kCatLumaAc = 1,
    kCatLuma4x4 = 2,
    kCatChromaDc = 3,
    kCatChromaAc = 4,
    kCatLuma8x8 = 5,
};

// One block: its coded_block_flag (context increment cbfInc; 8x8 blocks
// have none and count as coded), then its significance map and levels by
// scan index, AC blocks from index 1. Every entry of the block's levels is
// written, zeros included (16 for 4x4 and AC blocks, 4 for chroma DC, 64 for
// 8x8). Returns the flag.
// One instance per category (kCat: CabacBlockCat), so that each caller
// reaches its block loop without a dispatch.
template <int kCat>
uint32_t CabacCodedBlock(SliceContext& sl, int cbfInc, int32_t* out);

void DecodeResidualCabac(SliceContext& sl);
void DecodeResidualI16x16Cabac(SliceContext& sl);

}  // namespace h264
