// CABAC residual of one macroblock into the levels of the hand-off, with
// the coded-block flags the neighbours' contexts read.
#pragma once

#include <cstdint>

struct H264Decoder;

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

// Significance map and levels of one block: levels by scan index into
// out[0 .. numCoeff - 1] (zeros included); the number of coefficients.
int CabacResidualBlock(H264Decoder& d, int cat, int numCoeff, int32_t* out);

void DecodeResidualCabac(H264Decoder& d);
void DecodeResidualI16x16Cabac(H264Decoder& d);

}  // namespace h264
