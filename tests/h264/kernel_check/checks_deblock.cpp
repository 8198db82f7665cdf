// Checks of the loop filter's edge filters and block moves.
#include "check_inputs.h"
#include "checks.h"

namespace h264check {

using h264::H264KernelTable;

namespace {

struct EdgeState {
    uint8_t p[32];  // p3..p0 rows of 8 (chroma: p1, p0 rows for U then V)
    uint8_t q[64];  // q rows at the member's pitch
    uint8_t tc0[8];
    uint32_t alpha[2], beta[2];
};

void FillEdge(std::mt19937& rng, uint8_t* p, bool x) {
    auto* s = reinterpret_cast<EdgeState*>(p);
    Samples(rng, s->p, 96, x);
    for (int i = 0; i < 8; ++i) s->tc0[i] = uint8_t(x ? Threshold(rng, 25, x) : Pick(rng, 26));
    for (int i = 0; i < 2; ++i) {
        s->alpha[i] =
            x && Pick(rng, 2) ? uint32_t(rng()) : Pick(rng, 256) * 0x01010101u ^ Pick(rng, 1 << 24);
        s->beta[i] = Threshold(rng, 18, x);
    }
}

void CheckEdge(CheckContext& c, const char* name, const CallFn& call) {
    ComparePair(c, name, sizeof(EdgeState), FillEdge, call);
}

EdgeState* E(uint8_t* p) {
    return reinterpret_cast<EdgeState*>(p);
}

void FillAll(std::mt19937& rng, uint8_t* p, size_t n, bool x) {
    Bytes(rng, p, n, x);
}

}  // namespace

void CheckDeblockLumaNormal(CheckContext& c) {
    CheckEdge(c, "DeblockLumaNormal", [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockLumaNormal(E(p)->p, E(p)->q, E(p)->alpha[0], E(p)->beta[0], E(p)->tc0);
    });
}

void CheckDeblockLumaNormalStride16(CheckContext& c) {
    CheckEdge(c, "DeblockLumaNormalStride16", [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockLumaNormalStride16(E(p)->p, E(p)->q, E(p)->alpha[0], E(p)->beta[0], E(p)->tc0);
    });
}

void CheckDeblockLumaStrong(CheckContext& c) {
    CheckEdge(c, "DeblockLumaStrong", [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockLumaStrong(E(p)->p, E(p)->q, E(p)->alpha[0], E(p)->beta[0]);
    });
}

void CheckDeblockChromaNormal(CheckContext& c) {
    CheckEdge(c, "DeblockChromaNormal", [](const H264KernelTable& k, uint8_t* p) {
        EdgeState* s = E(p);
        k.DeblockChromaNormal(s->p, s->q, s->p + 16, s->q + 32, s->alpha[0], s->beta[0],
                              s->alpha[1], s->beta[1], s->tc0, 8);
    });
}

void CheckDeblockChromaStrong(CheckContext& c) {
    CheckEdge(c, "DeblockChromaStrong", [](const H264KernelTable& k, uint8_t* p) {
        EdgeState* s = E(p);
        k.DeblockChromaStrong(s->p, s->q, s->p + 16, s->q + 32, s->alpha[0], s->beta[0],
                              s->alpha[1], s->beta[1]);
    });
}

void CheckDeblockChromaNormal4(CheckContext& c) {
    CheckEdge(c, "DeblockChromaNormal4", [](const H264KernelTable& k, uint8_t* p) {
        EdgeState* s = E(p);
        k.DeblockChromaNormal4(s->p, s->q, s->p + 16, s->q + 32, s->alpha[0], s->beta[0],
                               s->alpha[1], s->beta[1], s->tc0);
    });
}

void CheckDeblockChromaStrong4(CheckContext& c) {
    CheckEdge(c, "DeblockChromaStrong4", [](const H264KernelTable& k, uint8_t* p) {
        EdgeState* s = E(p);
        k.DeblockChromaStrong4(s->p, s->q, s->p + 16, s->q + 32, s->alpha[0], s->beta[0],
                               s->alpha[1], s->beta[1]);
    });
}

void CheckDeblockTranspose8x8(CheckContext& c) {
    ComparePair(
        c, "DeblockTranspose8x8", 64,
        [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 64, x); },
        [](const H264KernelTable& k, uint8_t* p) { k.DeblockTranspose8x8(p); });
}

// Every move reads one half of a 512-byte state and writes the other.
void CheckDeblockEvenOddMoves(CheckContext& c) {
    const auto fill = [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 256, x); };
    ComparePair(c, "DeblockSplitEvenOdd4Rows", 512, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockSplitEvenOdd4Rows(p + 256, p);
    });
    ComparePair(c, "DeblockMergeEvenOdd3Rows", 512, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockMergeEvenOdd3Rows(p, p + 256);
    });
    ComparePair(c, "DeblockSplitEvenOdd2Rows", 512, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockSplitEvenOdd2Rows(p + 256, p);
    });
    ComparePair(c, "DeblockMergeEvenOdd1Row", 512, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockMergeEvenOdd1Row(p, p + 256);
    });
}

// A picture area of 16 rows at pitch 24 and an 8x8 block behind it.
void CheckDeblockColumnMoves(CheckContext& c) {
    const auto fill = [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 448, x); };
    ComparePair(c, "DeblockLoadCols8x8", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockLoadCols8x8(p + 2, p + 6, p + 384, 24);
    });
    ComparePair(c, "DeblockStoreCols8x8", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockStoreCols8x8(p + 2, p + 6, p + 384, 24);
    });
}

void CheckDeblockRowMoves(CheckContext& c) {
    const auto fill = [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 448, x); };
    ComparePair(c, "DeblockLoadRows2x8", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockLoadRows2x8(p + 384, p + 4, 24);
    });
    ComparePair(c, "DeblockStoreRow8", 448, fill,
                [](const H264KernelTable& k, uint8_t* p) { k.DeblockStoreRow8(p + 384, p + 4); });
    ComparePair(c, "DeblockLoadRows4x16", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockLoadRows4x16(p + 384, p + 416, p + 4, 24);
    });
    ComparePair(c, "DeblockStoreRows3x16", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockStoreRows3x16(p + 384, p + 416, p + 4, 24);
    });
}

// Macroblock stores: work areas first, the picture area (pitch 24) behind.
void CheckStoreMb(CheckContext& c) {
    const auto fill = [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 768, x); };
    ComparePair(c, "StoreLumaMb", 768, fill,
                [](const H264KernelTable& k, uint8_t* p) { k.StoreLumaMb(p + 384, p, 24); });
    ComparePair(c, "StoreChromaMb", 768, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.StoreChromaMb(p + 384, p + 392, p, p + 64, 24);
    });
}

}  // namespace h264check
