#include "residual_cabac.h"

#include <cstring>

#include "block_index.h"
#include "decoder.h"
#include "mb_neighbours.h"

namespace h264 {

namespace {

// The coded-block flags a macroblock's coded_block_flag contexts read, as
// bits of a 5x5 grid: row 0 holds the top neighbour's bottom row, column 0
// the left neighbour's right column, the 4x4 blocks (or the 2x2 chroma AC
// blocks) of the macroblock the rest. A block's increment is then two bits
// of one word instead of two neighbour lookups.
constexpr int GridBit(int x, int y) {
    return 5 * (y + 1) + x + 1;
}

// condTermFlagA + 2 condTermFlagB of the block at `bit` (6 or more).
uint32_t GridInc(uint32_t grid, int bit) {
    return ((grid >> (bit - 1)) & 1u) | ((grid >> (bit - 6)) & 2u);
}

constexpr uint8_t kLumaGridBit[16] = {GridBit(0, 0), GridBit(1, 0), GridBit(0, 1), GridBit(1, 1),
                                      GridBit(2, 0), GridBit(3, 0), GridBit(2, 1), GridBit(3, 1),
                                      GridBit(0, 2), GridBit(1, 2), GridBit(0, 3), GridBit(1, 3),
                                      GridBit(2, 2), GridBit(3, 2), GridBit(2, 3), GridBit(3, 3)};
constexpr uint8_t kChromaGridBit[4] = {GridBit(0, 0), GridBit(1, 0), GridBit(0, 1), GridBit(1, 1)};

// Flags of the current macroblock's neighbours; a missing neighbour counts
// as coded for an intra macroblock and as uncoded otherwise.
struct Edges {
    const MbContextRecord* left;
    const MbContextRecord* top;
    uint32_t missing;
};

Edges EdgesOf(const SliceContext& sl) {
    return Edges{MbA(sl), MbB(sl), sl.nb.motion[kCurrent]->mbType >= kMbINxN ? 1u : 0u};
}

uint32_t LumaGrid(const Edges& e) {
    uint32_t grid = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t a = e.left ? e.left->codedFlag[BlockAt(3, i)] : e.missing;
        const uint32_t b = e.top ? e.top->codedFlag[BlockAt(i, 3)] : e.missing;
        grid |= (a & 1u) << GridBit(-1, i) | (b & 1u) << GridBit(i, -1);
    }
    return grid;
}

uint32_t ChromaAcGrid(const Edges& e, int c) {
    uint32_t grid = 0;
    for (int i = 0; i < 2; ++i) {
        const uint32_t a =
            e.left ? (c ? e.left->crAcCodedFlag : e.left->cbAcCodedFlag)[2 * i + 1] : e.missing;
        const uint32_t b =
            e.top ? (c ? e.top->crAcCodedFlag : e.top->cbAcCodedFlag)[2 + i] : e.missing;
        grid |= (a & 1u) << GridBit(-1, i) | (b & 1u) << GridBit(i, -1);
    }
    return grid;
}

uint32_t DcInc(const Edges& e, uint8_t MbContextRecord::*flag) {
    const uint32_t a = e.left ? e.left->*flag : e.missing;
    const uint32_t b = e.top ? e.top->*flag : e.missing;
    return (a & 1u) + 2 * (b & 1u);
}

void Chroma(SliceContext& sl, const Edges& edges) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const uint32_t chromaCbp = (sl.mbWork->codedBlockPattern >> 4) & 3;
    std::memset(cur->cbAcCodedFlag, 0, 4);
    std::memset(cur->crAcCodedFlag, 0, 4);
    cur->cbDcCodedFlag = cur->crDcCodedFlag = 0;
    if (chromaCbp == 0) return;
    cur->cbDcCodedFlag = uint8_t(CabacCodedBlock<kCatChromaDc>(
        sl, int(DcInc(edges, &MbContextRecord::cbDcCodedFlag)), sl.mb.levels.chromaDc[0]));
    cur->crDcCodedFlag = uint8_t(CabacCodedBlock<kCatChromaDc>(
        sl, int(DcInc(edges, &MbContextRecord::crDcCodedFlag)), sl.mb.levels.chromaDc[1]));
    if (chromaCbp != 2) return;
    for (int c = 0; c < 2; ++c) {
        uint8_t* flags = c == 0 ? cur->cbAcCodedFlag : cur->crAcCodedFlag;
        uint32_t grid = ChromaAcGrid(edges, c);
        for (int k = 0; k < 4; ++k) {
            const int bit = kChromaGridBit[k];
            const uint32_t flag = CabacCodedBlock<kCatChromaAc>(sl, int(GridInc(grid, bit)),
                                                                sl.mb.levels.chromaAc[c][k]);
            grid |= flag << bit;
            flags[k] = uint8_t(flag);
        }
    }
}

// Luma 4x4 blocks (or I_16x16 AC blocks) of the coded quadrants.
template <int kCat>
void Luma4x4(SliceContext& sl, const Edges& edges, uint32_t quadrants) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    if (quadrants == 0) {
        std::memset(cur->codedFlag, 0, 16);
        std::memset(cur->totalCoeff, 0, 16);
        std::memset(sl.mb.levels.lumaCoded, 0, 16);
        return;
    }
    uint32_t grid = LumaGrid(edges);
    for (int n = 0; n < 16; ++n) {
        uint32_t flag = 0;
        if ((quadrants >> (n >> 2)) & 1) {
            const int bit = kLumaGridBit[n];
            flag = CabacCodedBlock<kCat>(sl, int(GridInc(grid, bit)), sl.mb.levels.luma + 16 * n);
            grid |= flag << bit;
        }
        cur->codedFlag[n] = cur->totalCoeff[n] = sl.mb.levels.lumaCoded[n] = uint8_t(flag);
    }
}

}  // namespace

void DecodeResidualCabac(SliceContext& sl) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const uint32_t cbp = sl.mbWork->codedBlockPattern;
    const Edges edges = EdgesOf(sl);
    cur->lumaDcCodedFlag = 0;
    if (!cur->transformSize8x8Flag) {
        Luma4x4<kCatLuma4x4>(sl, edges, cbp & 15);
    } else {
        // 8x8 blocks carry no coded_block_flag: a coded quadrant has
        // coefficients.
        for (int q = 0; q < 4; ++q) {
            const uint8_t coded = uint8_t((cbp >> q) & 1);
            std::memset(cur->codedFlag + 4 * q, coded, 4);
            std::memset(cur->totalCoeff + 4 * q, coded, 4);
            sl.mb.levels.lumaCoded[4 * q] = coded;
            if (coded) CabacCodedBlock<kCatLuma8x8>(sl, 0, sl.mb.levels.luma + 64 * q);
        }
    }
    Chroma(sl, edges);
}

void DecodeResidualI16x16Cabac(SliceContext& sl) {
    MbContextRecord* cur = sl.nb.ctx[kCurrent];
    const Edges edges = EdgesOf(sl);
    cur->lumaDcCodedFlag = uint8_t(CabacCodedBlock<kCatLumaDc>(
        sl, int(DcInc(edges, &MbContextRecord::lumaDcCodedFlag)), sl.mb.levels.lumaDc));
    Luma4x4<kCatLumaAc>(sl, edges, (sl.mbWork->codedBlockPattern & 15) ? 15u : 0u);
    Chroma(sl, edges);
}

}  // namespace h264
