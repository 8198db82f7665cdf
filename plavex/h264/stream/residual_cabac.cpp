#include "residual_cabac.h"

#include <cstring>

#include "cabac_engine.h"
#include "cabac_syntax.h"
#include "decoder.h"
#include "mb_neighbours.h"

namespace h264 {

namespace {

bool CurrentIsIntra(const H264Decoder& d) {
    return d.nb.motion[kCurrent]->mbType >= kMbINxN;
}

// coded_block_flag with the conditions of neighbours A and B (-1: the
// neighbour is not available).
uint32_t CodedBlockFlag(H264Decoder& d, int cat, int condA, int condB) {
    const int unavailable = CurrentIsIntra(d) ? 1 : 0;
    const int a = condA < 0 ? unavailable : condA;
    const int b = condB < 0 ? unavailable : condB;
    return CabacBin(d, 85 + 4 * cat + a + 2 * b);
}

int LumaCond(BlockRef r) {
    return r.record ? r.record->codedFlag[r.block] : -1;
}

int ChromaAcCond(BlockRef r, int c) {
    if (!r.record) return -1;
    return c == 0 ? r.record->cbAcCodedFlag[r.block] : r.record->crAcCodedFlag[r.block];
}

int ChromaDcCond(const MbContextRecord* r, int c) {
    if (!r) return -1;
    return c == 0 ? r->cbDcCodedFlag : r->crDcCodedFlag;
}

// Levels of an AC block, from scan index 1.
void AcBlock(H264Decoder& d, int cat, bool coded, int32_t* dst) {
    std::memset(dst, 0, 16 * sizeof(int32_t));
    if (coded) CabacResidualBlock(d, cat, 15, dst + 1);
}

void Luma4x4(H264Decoder& d, int n) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint32_t flag =
        CodedBlockFlag(d, kCatLuma4x4, LumaCond(LumaBlockA(d, n)), LumaCond(LumaBlockB(d, n)));
    cur->codedFlag[n] = cur->totalCoeff[n] = d.mb.levels.lumaCoded[n] = uint8_t(flag);
    if (flag) CabacResidualBlock(d, kCatLuma4x4, 16, d.mb.levels.luma + 16 * n);
}

// 8x8 blocks carry no coded_block_flag: a coded quadrant has coefficients.
void Luma8x8(H264Decoder& d, int q) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    for (int k = 0; k < 4; ++k) cur->codedFlag[4 * q + k] = cur->totalCoeff[4 * q + k] = 1;
    d.mb.levels.lumaCoded[4 * q] = 1;
    CabacResidualBlock(d, kCatLuma8x8, 64, d.mb.levels.luma + 64 * q);
}

void Chroma(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint32_t chromaCbp = (d.mbWork->codedBlockPattern >> 4) & 3;
    std::memset(cur->cbAcCodedFlag, 0, 4);
    std::memset(cur->crAcCodedFlag, 0, 4);
    cur->cbDcCodedFlag = cur->crDcCodedFlag = 0;
    if (chromaCbp == 0) return;
    for (int c = 0; c < 2; ++c) {
        const uint32_t flag =
            CodedBlockFlag(d, kCatChromaDc, ChromaDcCond(MbA(d), c), ChromaDcCond(MbB(d), c));
        (c == 0 ? cur->cbDcCodedFlag : cur->crDcCodedFlag) = uint8_t(flag);
        std::memset(d.mb.levels.chromaDc[c], 0, sizeof(d.mb.levels.chromaDc[c]));
        if (flag) CabacResidualBlock(d, kCatChromaDc, 4, d.mb.levels.chromaDc[c]);
    }
    if (chromaCbp != 2) return;
    for (int c = 0; c < 2; ++c) {
        uint8_t* flags = c == 0 ? cur->cbAcCodedFlag : cur->crAcCodedFlag;
        for (int k = 0; k < 4; ++k) {
            flags[k] = uint8_t(CodedBlockFlag(d, kCatChromaAc, ChromaAcCond(ChromaBlockA(d, k), c),
                                              ChromaAcCond(ChromaBlockB(d, k), c)));
            AcBlock(d, kCatChromaAc, flags[k] != 0, d.mb.levels.chromaAc[c][k]);
        }
    }
}

}  // namespace

void DecodeResidualCabac(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint32_t cbp = d.mbWork->codedBlockPattern;
    cur->lumaDcCodedFlag = 0;
    for (int q = 0; q < 4; ++q) {
        if (!((cbp >> q) & 1)) {
            for (int k = 0; k < 4; ++k) cur->codedFlag[4 * q + k] = cur->totalCoeff[4 * q + k] = 0;
            continue;
        }
        if (cur->transformSize8x8Flag) {
            Luma8x8(d, q);
        } else {
            for (int b = 0; b < 4; ++b) Luma4x4(d, 4 * q + b);
        }
    }
    Chroma(d);
}

void DecodeResidualI16x16Cabac(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const MbContextRecord* a = MbA(d);
    const MbContextRecord* b = MbB(d);
    const uint32_t dc =
        CodedBlockFlag(d, kCatLumaDc, a ? a->lumaDcCodedFlag : -1, b ? b->lumaDcCodedFlag : -1);
    cur->lumaDcCodedFlag = uint8_t(dc);
    std::memset(d.mb.levels.lumaDc, 0, sizeof(d.mb.levels.lumaDc));
    if (dc) CabacResidualBlock(d, kCatLumaDc, 16, d.mb.levels.lumaDc);
    const bool ac = (d.mbWork->codedBlockPattern & 15) != 0;
    for (int n = 0; n < 16; ++n) {
        uint32_t flag = 0;
        if (ac)
            flag = CodedBlockFlag(d, kCatLumaAc, LumaCond(LumaBlockA(d, n)),
                                  LumaCond(LumaBlockB(d, n)));
        cur->codedFlag[n] = cur->totalCoeff[n] = uint8_t(flag);
        if (ac) AcBlock(d, kCatLumaAc, flag != 0, d.mb.levels.luma + 16 * n);
    }
    Chroma(d);
}

}  // namespace h264
