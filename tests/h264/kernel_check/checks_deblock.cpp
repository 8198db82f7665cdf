// Checks of the loop filter's edge filters and block moves.
#include <cstring>

#include "check_inputs.h"
#include "checks.h"

namespace h264check {

using h264::H264KernelTable;

namespace {

// One state serves every single-edge filter. p and q are byte arrays that follow each other with
// no gap, so one 96-byte fill covers both. tc0 holds eight thresholds, and alpha and beta hold a
// pair each; the second of each pair is read only by the chroma members.
struct EdgeState {
    uint8_t p[32];  // p3..p0 rows of 8 (chroma: p1, p0 rows for U then V)
    uint8_t q[64];  // q rows at the member's pitch
    uint8_t tc0[8];
    uint32_t alpha[2], beta[2];
};

// Random tc0 values lie in 0..25. In extreme states, Threshold's end values are cut to a byte, so
// 256 becomes 0 and 0x7FFFFFFF becomes 255.
void FillEdge(std::mt19937& rng, uint8_t* p, bool x) {
    auto* s = reinterpret_cast<EdgeState*>(p);
    Samples(rng, s->p, 96, x);
    for (int i = 0; i < 8; ++i) s->tc0[i] = uint8_t(x ? Threshold(rng, 25, x) : Pick(rng, 26));
    for (int i = 0; i < 2; ++i) {
        // The random alpha repeats one byte into all four lanes, then XORs a value below 1 << 24
        // into the low three bytes. For example, 0x20 gives 0x20202020, whose top byte stays 0x20.
        // Half of the extreme states get any 32-bit word instead.
        s->alpha[i] =
            x && Pick(rng, 2) ? uint32_t(rng()) : Pick(rng, 256) * 0x01010101u ^ Pick(rng, 1 << 24);
        // Random beta values lie in 0..18. Extreme states can also take the word-wide ends.
        s->beta[i] = Threshold(rng, 18, x);
    }
}

// Binds the edge state's size and filler, so each edge check supplies only its call.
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

// The luma members read only the first alpha and beta, and all eight tc0 entries.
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

// The strong filter takes no tc0.
void CheckDeblockLumaStrong(CheckContext& c) {
    CheckEdge(c, "DeblockLumaStrong", [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockLumaStrong(E(p)->p, E(p)->q, E(p)->alpha[0], E(p)->beta[0]);
    });
}

// The U plane uses the first half of p and q, the V plane the second half (p + 16, q + 32), and V
// takes the second alpha and beta.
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

// Transposes the 64-byte block in place, so the whole state is its input.
void CheckDeblockTranspose8x8(CheckContext& c) {
    ComparePair(
        c, "DeblockTranspose8x8", 64,
        [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 64, x); },
        [](const H264KernelTable& k, uint8_t* p) { k.DeblockTranspose8x8(p); });
}

// Every move reads one half of a 512-byte state and writes the other.
void CheckDeblockEvenOddMoves(CheckContext& c) {
    // Only the first 256 bytes get random content.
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
    // 448 bytes are 16 rows at pitch 24 (384 bytes) plus the 64-byte 8x8 block at offset 384.
    const auto fill = [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 448, x); };
    ComparePair(c, "DeblockLoadCols8x8", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        // The two picture pointers start 4 bytes apart in the first row. DeblockStoreCols8x8 below
        // gets the same offsets, so load and store are checked on one layout.
        k.DeblockLoadCols8x8(p + 2, p + 6, p + 384, 24);
    });
    ComparePair(c, "DeblockStoreCols8x8", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockStoreCols8x8(p + 2, p + 6, p + 384, 24);
    });
}

void CheckDeblockRowMoves(CheckContext& c) {
    const auto fill = [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 448, x); };
    ComparePair(c, "DeblockLoadRows2x8", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        // Here the block pointer comes first and the picture starts at column 4.
        k.DeblockLoadRows2x8(p + 384, p + 4, 24);
    });
    ComparePair(c, "DeblockStoreRow8", 448, fill,
                [](const H264KernelTable& k, uint8_t* p) { k.DeblockStoreRow8(p + 384, p + 4); });
    ComparePair(c, "DeblockLoadRows4x16", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        // The two block pointers split the 64-byte block into 32-byte halves at offsets 384 and
        // 416.
        k.DeblockLoadRows4x16(p + 384, p + 416, p + 4, 24);
    });
    ComparePair(c, "DeblockStoreRows3x16", 448, fill, [](const H264KernelTable& k, uint8_t* p) {
        k.DeblockStoreRows3x16(p + 384, p + 416, p + 4, 24);
    });
}

// Macroblock stores: work areas first, the picture area (pitch 24) behind.
void CheckStoreMb(CheckContext& c) {
    // 768 bytes are a 384-byte work area followed by 16 picture rows at pitch 24.
    const auto fill = [](std::mt19937& rng, uint8_t* p, bool x) { FillAll(rng, p, 768, x); };
    ComparePair(c, "StoreLumaMb", 768, fill,
                [](const H264KernelTable& k, uint8_t* p) { k.StoreLumaMb(p + 384, p, 24); });
    ComparePair(c, "StoreChromaMb", 768, fill, [](const H264KernelTable& k, uint8_t* p) {
        // The two chroma picture targets start 8 bytes apart in the same pitch-24 rows. Their work
        // blocks lie at offsets 0 and 64.
        k.StoreChromaMb(p + 384, p + 392, p, p + 64, 24);
    });
}

namespace {

// Whole-edge members: a 32x32 picture area and two edges' parameters
// behind it (random thresholds, segments off, on or past the standard's
// tC0 range, the strong flag; now and then a first edge without lines).
constexpr size_t kEdgeArea = 32 * 32;

// Random edges; each one now and then without a filtered segment.
void FillEdges(std::mt19937& rng, h264::DeblockEdge* edges, int count, bool x) {
    // Alpha is drawn from 0..255 and beta from 0..18. Extreme states take Threshold's ends cut to
    // a byte.
    for (int n = 0; n < count; ++n) {
        h264::DeblockEdge& e = edges[n];
        for (int i = 0; i < 2; ++i) {
            e.alpha[i] = uint8_t(x ? Threshold(rng, 255, x) : Pick(rng, 256));
            e.beta[i] = uint8_t(x ? Threshold(rng, 255, x) : Pick(rng, 19));
        }
        // Pick(rng, 28) - 2 wraps for 0 and 1, and the int8_t conversion turns these into -2 and
        // -1. The tc0 range is therefore -2..25, for example 27 - 2 = 25.
        for (int8_t& t : e.tc0) t = int8_t(x ? rng() : Pick(rng, 28) - 2);
        // The strong flag is 0 or 1, or any byte in extreme states.
        e.strong = uint8_t(x ? rng() : Pick(rng, 2));
        // About one edge in four gets every tc0 byte set to 0xFF, which is -1 as int8_t. This
        // happens in extreme states too.
        if (Pick(rng, 4) == 0) std::memset(e.tc0, 0xFF, sizeof(e.tc0));
    }
}

// Two edges sit right behind the 32x32 sample area.
void FillWholeEdge(std::mt19937& rng, uint8_t* p, bool x) {
    Samples(rng, p, kEdgeArea, x);
    FillEdges(rng, reinterpret_cast<h264::DeblockEdge*>(p + kEdgeArea), 2, x);
}

// Whole macroblocks: the area, a work area of 256 bytes and eight edges.
constexpr size_t kMbState = kEdgeArea + 256 + 8 * sizeof(h264::DeblockEdge);

// The sample fill also covers the 256-byte work area, and eight edges follow it.
void FillWholeMb(std::mt19937& rng, uint8_t* p, bool x) {
    Samples(rng, p, kEdgeArea + 256, x);
    FillEdges(rng, reinterpret_cast<h264::DeblockEdge*>(p + kEdgeArea + 256), 8, x);
}

// The first of the two edges behind the area.
const h264::DeblockEdge* Edge(const uint8_t* p) {
    return reinterpret_cast<const h264::DeblockEdge*>(p + kEdgeArea);
}

const h264::DeblockEdge* MbEdges(const uint8_t* p) {
    return reinterpret_cast<const h264::DeblockEdge*>(p + kEdgeArea + 256);
}

// The state size is 1024 bytes of area plus two edge records.
void CheckWholeEdge(CheckContext& c, const char* name, const CallFn& call) {
    ComparePair(c, name, kEdgeArea + 2 * sizeof(h264::DeblockEdge), FillWholeEdge, call);
}

}  // namespace

void CheckDeblockWholeEdges(CheckContext& c) {
    CheckWholeEdge(c, "DeblockLumaEdgeV16", [](const H264KernelTable& k, uint8_t* p) {
        // The vertical edge starts at row 4, column 8 of the 32-wide area, which is offset 4 * 32
        // + 8 = 136.
        k.DeblockLumaEdgeV16(p + 4 * 32 + 8, 32, Edge(p));
    });
    CheckWholeEdge(c, "DeblockLumaEdgeH16", [](const H264KernelTable& k, uint8_t* p) {
        // The horizontal edge starts at row 8, column 8 (offset 264).
        k.DeblockLumaEdgeH16(p + 8 * 32 + 8, 32, Edge(p));
    });
    CheckWholeEdge(c, "DeblockChromaEdgesV", [](const H264KernelTable& k, uint8_t* p) {
        // U starts at row 4, column 8, and V at row 16, column 20. The V start is 16 * 32 + 20 =
        // 532.
        k.DeblockChromaEdgesV(p + 4 * 32 + 8, p + 16 * 32 + 20, 32, Edge(p));
    });
    CheckWholeEdge(c, "DeblockChromaEdgesH", [](const H264KernelTable& k, uint8_t* p) {
        // U starts at row 8, column 4, and V at row 20, column 12.
        k.DeblockChromaEdgesH(p + 8 * 32 + 4, p + 20 * 32 + 12, 32, Edge(p));
    });
}

void CheckDeblockWholeMbs(CheckContext& c) {
    ComparePair(c, "DeblockLumaMb", kMbState, FillWholeMb,
                [](const H264KernelTable& k, uint8_t* p) {
                    // The work area directly behind the picture area is passed as a separate
                    // argument, before the eight edges.
                    k.DeblockLumaMb(p + 8 * 32 + 8, 32, p + kEdgeArea, MbEdges(p));
                });
    ComparePair(c, "DeblockChromaMb", kMbState, FillWholeMb,
                [](const H264KernelTable& k, uint8_t* p) {
                    // U starts at row 4, column 8 and V at row 16, column 16. Their work areas are
                    // the two 64-byte blocks at the start of the work area.
                    k.DeblockChromaMb(p + 4 * 32 + 8, p + 16 * 32 + 16, 32, p + kEdgeArea,
                                      p + kEdgeArea + 64, MbEdges(p));
                });
}

}  // namespace h264check
