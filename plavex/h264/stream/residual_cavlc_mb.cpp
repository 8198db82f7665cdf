// Macroblock-level CAVLC residual: nC from the neighbours and the levels of
// every block into the hand-off, with the counts the neighbours read.
#include "residual_cavlc_mb.h"

#include <cstring>

#include "block_index.h"
#include "decoder.h"
#include "mb_neighbours.h"
#include "residual_cavlc_reader.h"

namespace h264 {

namespace {

// The steps of this file are inlined into the macroblock's functions, so that the
// block reader stays in registers from the first block to the last.
#define MB_STEP __attribute__((always_inline)) inline

constexpr int8_t kNoBlock = -1;

// The counts of the blocks just outside the macroblock, left of its first
// column and above its first row, read once per macroblock instead of a
// neighbour look-up per block; kNoBlock where the neighbour macroblock is
// not available.
struct EdgeCounts {
    int8_t left[4];
    int8_t top[4];
};

EdgeCounts LumaEdges(const SliceContext& sl) {
    EdgeCounts e;
    const MbContextRecord* a = MbA(sl);
    const MbContextRecord* b = MbB(sl);
    for (int i = 0; i < 4; ++i) {
        e.left[i] = a ? int8_t(a->totalCoeff[BlockAt(3, i)]) : kNoBlock;
        e.top[i] = b ? int8_t(b->totalCoeff[BlockAt(i, 3)]) : kNoBlock;
    }
    return e;
}

// Chroma component c (0 Cb, 1 Cr): rows and columns 0..1 of the 2x2 blocks.
const uint8_t* ChromaCounts(const MbContextRecord* r, int c) {
    return c == 0 ? r->cbTotalCoeff : r->crTotalCoeff;
}

EdgeCounts ChromaEdges(const SliceContext& sl, int c) {
    EdgeCounts e;
    const MbContextRecord* a = MbA(sl);
    const MbContextRecord* b = MbB(sl);
    for (int i = 0; i < 2; ++i) {
        e.left[i] = a ? int8_t(ChromaCounts(a, c)[2 * i + 1]) : kNoBlock;
        e.top[i] = b ? int8_t(ChromaCounts(b, c)[2 + i]) : kNoBlock;
    }
    return e;
}

// nC of counts nA and nB (kNoBlock when not available): their rounded mean
// when both are there, else the one there is, else 0.
MB_STEP int32_t CombineNc(int32_t nA, int32_t nB) {
    if (nA >= 0 && nB >= 0) return (nA + nB + 1) >> 1;
    const int32_t one = nA > nB ? nA : nB;
    return one > 0 ? one : 0;
}

MB_STEP int32_t LumaNc(const MbContextRecord* cur, const EdgeCounts& e, int n) {
    const int bx = BlockX(n), by = BlockY(n);
    const int32_t nA = bx > 0 ? cur->totalCoeff[BlockAt(bx - 1, by)] : e.left[by];
    const int32_t nB = by > 0 ? cur->totalCoeff[BlockAt(bx, by - 1)] : e.top[bx];
    return CombineNc(nA, nB);
}

MB_STEP int32_t ChromaNc(const uint8_t* counts, const EdgeCounts& e, int k) {
    const int32_t nA = (k & 1) ? counts[k - 1] : e.left[k >> 1];
    const int32_t nB = (k & 2) ? counts[k - 2] : e.top[k & 1];
    return CombineNc(nA, nB);
}

MB_STEP uint32_t DecodeLuma4x4(SliceContext& sl, CavlcBlockReader& r, const EdgeCounts& e, int n) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    uint32_t error = 0;
    const int32_t tc = r.Block<16, 0>(LumaNc(cur, e, n), sl.mb.levels.luma + 16 * n, &error);
    cur->totalCoeff[n] = uint8_t(tc);
    cur->codedFlag[n] = sl.mb.levels.lumaCoded[n] = tc ? 1 : 0;
    return error;
}

// The four interleaved 4x4 parts of an 8x8 block.
uint32_t DecodeLuma8x8(SliceContext& sl, CavlcBlockReader& r, const EdgeCounts& e, int q) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    int32_t* levels8x8 = sl.mb.levels.luma + 64 * q;
    uint32_t error = 0;
    int32_t any = 0;
    for (int k = 0; k < 4; ++k) {
        int32_t levels[16];
        const int n = 4 * q + k;
        const int32_t tc = r.Block<16, 0>(LumaNc(cur, e, n), levels, &error);
        cur->totalCoeff[n] = uint8_t(tc);
        any |= tc;
        for (int s = 0; s < 16; ++s) levels8x8[4 * s + k] = levels[s];
    }
    const uint8_t flag = any ? 1 : 0;
    for (int k = 0; k < 4; ++k) cur->codedFlag[4 * q + k] = flag;
    sl.mb.levels.lumaCoded[4 * q] = flag;
    return error;
}

// The AC blocks of one chroma component.
MB_STEP uint32_t DecodeChromaAc(SliceContext& sl, CavlcBlockReader& r, int c) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    uint8_t* counts = c == 0 ? cur->cbTotalCoeff : cur->crTotalCoeff;
    const EdgeCounts e = ChromaEdges(sl, c);
    uint32_t error = 0;
    for (int k = 0; k < 4; ++k) {
        counts[k] =
            uint8_t(r.Block<15, 1>(ChromaNc(counts, e, k), sl.mb.levels.chromaAc[c][k], &error));
    }
    return error;
}

// Chroma DC of both components, then their AC blocks.
MB_STEP uint32_t DecodeChroma(SliceContext& sl, CavlcBlockReader& r) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const uint32_t chromaCbp = (sl.mbWork->codedBlockPattern >> 4) & 3;
    if (chromaCbp != 2) {
        std::memset(cur->cbTotalCoeff, 0, 4);
        std::memset(cur->crTotalCoeff, 0, 4);
    }
    if (chromaCbp == 0) return 0;
    uint32_t error = 0;
    for (int c = 0; c < 2; ++c) r.Block<4, 0>(-1, sl.mb.levels.chromaDc[c], &error);
    if (chromaCbp == 1) return error;
    for (int c = 0; c < 2; ++c) error |= DecodeChromaAc(sl, r, c);
    return error;
}

#undef MB_STEP

}  // namespace

uint32_t DecodeResidualCavlc(SliceContext& sl) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const uint32_t cbp = sl.mbWork->codedBlockPattern;
    CavlcBlockReader r(sl.br);
    uint32_t error = 0;
    if (cbp & 15) {
        const EdgeCounts e = LumaEdges(sl);
        for (int q = 0; q < 4; ++q) {
            if (!((cbp >> q) & 1)) {
                std::memset(cur->codedFlag + 4 * q, 0, 4);
                std::memset(cur->totalCoeff + 4 * q, 0, 4);
            } else if (cur->transformSize8x8Flag) {
                error |= DecodeLuma8x8(sl, r, e, q);
            } else {
                for (int b = 0; b < 4; ++b) error |= DecodeLuma4x4(sl, r, e, 4 * q + b);
            }
        }
    } else {
        std::memset(cur->codedFlag, 0, 16);
        std::memset(cur->totalCoeff, 0, 16);
    }
    error |= DecodeChroma(sl, r);
    r.Finish(sl.br);
    return error;
}

uint32_t DecodeResidualI16x16Cavlc(SliceContext& sl) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const uint32_t cbp = sl.mbWork->codedBlockPattern;
    const EdgeCounts e = LumaEdges(sl);
    CavlcBlockReader r(sl.br);
    uint32_t error = 0;
    r.Block<16, 0>(LumaNc(cur, e, 0), sl.mb.levels.lumaDc, &error);
    if ((cbp & 15) == 0) {
        std::memset(cur->totalCoeff, 0, 16);
    } else {
        for (int n = 0; n < 16; ++n) {
            cur->totalCoeff[n] =
                uint8_t(r.Block<15, 1>(LumaNc(cur, e, n), sl.mb.levels.luma + 16 * n, &error));
        }
    }
    error |= DecodeChroma(sl, r);
    r.Finish(sl.br);
    return error;
}

}  // namespace h264
