// Macroblock-level CAVLC residual: nC from the neighbours and the levels of
// every block into the hand-off, with the counts the neighbours read.
#include "residual_cavlc_mb.h"

#include <cstring>

#include "decoder.h"
#include "mb_neighbours.h"
#include "residual_cavlc.h"

namespace h264 {

namespace {

int32_t CombineNc(BlockRef a, const uint8_t* countsA, BlockRef b, const uint8_t* countsB) {
    const int32_t nA = a.record ? countsA[a.block] : 0;
    const int32_t nB = b.record ? countsB[b.block] : 0;
    if (a.record && b.record) return (nA + nB + 1) >> 1;
    return a.record ? nA : nB;
}

int32_t LumaNc(const H264Decoder& d, int n) {
    const BlockRef a = LumaBlockA(d, n), b = LumaBlockB(d, n);
    return CombineNc(a, a.record ? a.record->totalCoeff : nullptr, b,
                     b.record ? b.record->totalCoeff : nullptr);
}

int32_t ChromaNc(const H264Decoder& d, int component, int k) {
    auto counts = [component](const MbContextRecord* r) {
        return r == nullptr ? nullptr : (component == 0 ? r->cbTotalCoeff : r->crTotalCoeff);
    };
    const BlockRef a = ChromaBlockA(d, k), b = ChromaBlockB(d, k);
    return CombineNc(a, counts(a.record), b, counts(b.record));
}

uint32_t DecodeLuma4x4(H264Decoder& d, int n) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    uint32_t error = 0;
    const int32_t tc =
        DecodeResidualBlockCavlc(d.scan.br, LumaNc(d, n), 16, d.mb.levels.luma + 16 * n, &error);
    cur->totalCoeff[n] = uint8_t(tc);
    cur->codedFlag[n] = d.mb.levels.lumaCoded[n] = tc ? 1 : 0;
    return error;
}

// The four interleaved 4x4 parts of an 8x8 block.
uint32_t DecodeLuma8x8(H264Decoder& d, int q) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    int32_t* levels8x8 = d.mb.levels.luma + 64 * q;
    uint32_t error = 0;
    int32_t any = 0;
    for (int k = 0; k < 4; ++k) {
        int32_t levels[16];
        const int n = 4 * q + k;
        const int32_t tc = DecodeResidualBlockCavlc(d.scan.br, LumaNc(d, n), 16, levels, &error);
        cur->totalCoeff[n] = uint8_t(tc);
        any |= tc;
        for (int s = 0; s < 16; ++s) levels8x8[4 * s + k] = levels[s];
    }
    const uint8_t flag = any ? 1 : 0;
    for (int k = 0; k < 4; ++k) cur->codedFlag[4 * q + k] = flag;
    d.mb.levels.lumaCoded[4 * q] = flag;
    return error;
}

// An AC block: levels from scan index 1.
int32_t DecodeAcBlock(H264Decoder& d, int32_t nC, int32_t* dst, uint32_t* error) {
    int32_t levels[16];
    const int32_t tc = DecodeResidualBlockCavlc(d.scan.br, nC, 15, levels, error);
    dst[0] = 0;
    for (int s = 1; s < 16; ++s) dst[s] = levels[s - 1];
    return tc;
}

// Chroma DC of both components, then their AC blocks.
uint32_t DecodeChroma(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint32_t chromaCbp = (d.mbWork->codedBlockPattern >> 4) & 3;
    if (chromaCbp == 0) {
        std::memset(cur->cbTotalCoeff, 0, 4);
        std::memset(cur->crTotalCoeff, 0, 4);
        return 0;
    }
    uint32_t error = 0;
    for (int c = 0; c < 2; ++c) {
        int32_t levels[16];
        DecodeResidualBlockCavlc(d.scan.br, -1, 4, levels, &error);
        for (int k = 0; k < 4; ++k) d.mb.levels.chromaDc[c][k] = levels[k];
    }
    for (int c = 0; c < 2; ++c) {
        uint8_t* counts = c == 0 ? cur->cbTotalCoeff : cur->crTotalCoeff;
        for (int k = 0; k < 4; ++k) {
            counts[k] = chromaCbp == 1 ? 0
                                       : uint8_t(DecodeAcBlock(d, ChromaNc(d, c, k),
                                                               d.mb.levels.chromaAc[c][k], &error));
        }
    }
    return error;
}

}  // namespace

uint32_t DecodeResidualCavlc(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint32_t cbp = d.mbWork->codedBlockPattern;
    uint32_t error = 0;
    for (int q = 0; q < 4; ++q) {
        if (!((cbp >> q) & 1)) {
            for (int k = 0; k < 4; ++k) cur->codedFlag[4 * q + k] = cur->totalCoeff[4 * q + k] = 0;
            continue;
        }
        if (cur->transformSize8x8Flag) {
            error |= DecodeLuma8x8(d, q);
        } else {
            for (int b = 0; b < 4; ++b) error |= DecodeLuma4x4(d, 4 * q + b);
        }
    }
    return error | DecodeChroma(d);
}

uint32_t DecodeResidualI16x16Cavlc(H264Decoder& d) {
    MbContextRecord* cur = d.nb.ctx[kCurrent];
    const uint32_t cbp = d.mbWork->codedBlockPattern;
    uint32_t error = 0;
    DecodeResidualBlockCavlc(d.scan.br, LumaNc(d, 0), 16, d.mb.levels.lumaDc, &error);
    for (int n = 0; n < 16; ++n) {
        cur->totalCoeff[n] =
            (cbp & 15) == 0
                ? 0
                : uint8_t(DecodeAcBlock(d, LumaNc(d, n), d.mb.levels.luma + 16 * n, &error));
    }
    return error | DecodeChroma(d);
}

}  // namespace h264
