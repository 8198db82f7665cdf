// Motion vectors of inter macroblocks: neighbours A, B, C (or D), median and
// directional prediction, P_Skip, and the motion records the neighbours and
// the boundary strengths read.
#include <cstring>

#include "block_index.h"
#include "decoder.h"
#include "inter_pred.h"

namespace h264 {

namespace {

struct MvNeighbour {
    bool available;
    int32_t refIdx;  // -1 for intra or unavailable
    int16_t mv[2];
};

constexpr MvNeighbour kUnavailable{false, -1, {0, 0}};

// Where the 4x4 block at column x, row y (-1..4, -1..3) relative to the
// current macroblock lies: the record it is in (-1: none, the right of the
// current macroblock) and its number there, by [y + 1][x + 1], so a look-up
// costs one table read instead of the case analysis.
struct BlockSource {
    int8_t record;
    int8_t block;
};

constexpr BlockSource SourceOf(int x, int y) {
    if (y < 0) {
        if (x < 0) return {kTopLeft, int8_t(BlockAt(3, 3))};
        if (x >= 4) return {kTopRight, int8_t(BlockAt(0, 3))};
        return {kTop, int8_t(BlockAt(x, 3))};
    }
    if (x < 0) return {kLeft, int8_t(BlockAt(3, y))};
    if (x >= 4) return {-1, 0};
    return {kCurrent, int8_t(BlockAt(x, y))};
}

struct SourceTable {
    BlockSource at[5][6];
};

constexpr SourceTable MakeSourceTable() {
    SourceTable t{};
    for (int y = -1; y < 4; ++y)
        for (int x = -1; x < 5; ++x) t.at[y + 1][x + 1] = SourceOf(x, y);
    return t;
}

constexpr SourceTable kSources = MakeSourceTable();

// The 4x4 block at column x, row y relative to the current macroblock;
// `current` is the first block of the partition being predicted, so blocks
// of the current macroblock from it on are not decoded yet. Inlined, so
// that the neighbour is built in registers: returned through memory, its
// vector halves were stored apart and read back as one word, which the
// processor cannot forward (a stall of the size of the whole look-up).
[[gnu::always_inline]] inline MvNeighbour NeighbourAt(const SliceContext& sl, int x, int y,
                                                      int current) {
    const BlockSource s = kSources.at[y + 1][x + 1];
    if (s.record < 0) return kUnavailable;
    const int blk = s.block;
    if (s.record == kCurrent ? blk >= current : sl.nb.ctx[s.record]->available != 1)
        return kUnavailable;
    const MbMotionRecord* m = sl.nb.motion[s.record];
    const int8_t ref = int8_t(m->refIdxL0[blk >> 2]);
    if (m->mbType >= kMbINxN || ref < 0) return {true, -1, {0, 0}};
    MvNeighbour n{true, ref, {0, 0}};
    std::memcpy(n.mv, m->mvL0[blk], sizeof(n.mv));
    return n;
}

struct Neighbours {
    MvNeighbour a, b, c;
};

// A, B and C of a partition; C is D when C is not available.
Neighbours FetchMotionNeighbours(const SliceContext& sl, const PartitionRect& r) {
    const int current = BlockAt(r.x, r.y);
    Neighbours n{NeighbourAt(sl, r.x - 1, r.y, current), NeighbourAt(sl, r.x, r.y - 1, current),
                 NeighbourAt(sl, r.x + r.w, r.y - 1, current)};
    if (!n.c.available) n.c = NeighbourAt(sl, r.x - 1, r.y - 1, current);
    return n;
}

int16_t Median(int16_t a, int16_t b, int16_t c) {
    const int16_t lo = a < b ? a : b, hi = a < b ? b : a;
    return c < lo ? lo : (c > hi ? hi : c);
}

void Median(const Neighbours& n, int16_t* out) {
    out[0] = Median(n.a.mv[0], n.b.mv[0], n.c.mv[0]);
    out[1] = Median(n.a.mv[1], n.b.mv[1], n.c.mv[1]);
}

void Copy(const int16_t* from, int16_t* out) {
    out[0] = from[0];
    out[1] = from[1];
}

void PredictMotionVector(int32_t refIdx, const Neighbours& n, int16_t* out) {
    if (n.a.available && !n.b.available && !n.c.available) return Copy(n.a.mv, out);
    const bool a = n.a.refIdx == refIdx, b = n.b.refIdx == refIdx, c = n.c.refIdx == refIdx;
    if (a + b + c == 1) return Copy(a ? n.a.mv : (b ? n.b.mv : n.c.mv), out);
    Median(n, out);
}

enum Direction { kMedian, kUseA, kUseB, kUseC };

void PredictedVector(const SliceContext& sl, const PartitionRect& r, int32_t ref, Direction dir,
                     int16_t* mv) {
    const Neighbours n = FetchMotionNeighbours(sl, r);
    if (dir == kUseA && n.a.refIdx == ref)
        Copy(n.a.mv, mv);
    else if (dir == kUseB && n.b.refIdx == ref)
        Copy(n.b.mv, mv);
    else if (dir == kUseC && n.c.refIdx == ref)
        Copy(n.c.mv, mv);
    else
        PredictMotionVector(ref, n, mv);
}

// Keeps the partition's motion for the neighbours and the strengths, then
// predicts its samples.
void StoreAndPredict(SliceContext& sl, const PartitionRect& r, uint32_t refIdx, const int16_t* mv) {
    MbMotionRecord* m = sl.nb.motion[kCurrent];
    const PictureDescriptor* pic = sl.refList[0][refIdx & 31];
    // Blocks of a quadrant are numbered together: whole quadrants take four
    // consecutive vectors.
    if (r.w >= 2 && r.h >= 2) {
        for (int qy = r.y >> 1; qy < (r.y + r.h) >> 1; ++qy)
            for (int qx = r.x >> 1; qx < (r.x + r.w) >> 1; ++qx)
                for (int b = 0; b < 4; ++b) Copy(mv, m->mvL0[4 * (2 * qy + qx) + b]);
    } else {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) Copy(mv, m->mvL0[BlockAt(x, y)]);
    }
    const uint8_t tag = uint8_t(pic->structure);
    // Pool pictures are distinct while referenced; picture order counts are
    // not (frames of a frame_num gap share them).
    const int32_t id = int32_t(pic->poolIndex);
    // The 8x8 quadrants the partition covers.
    for (int q = 0; q < 4; ++q) {
        const int qx = 2 * (q & 1), qy = 2 * (q >> 1);
        if (qx + 2 <= r.x || qx >= r.x + r.w || qy + 2 <= r.y || qy >= r.y + r.h) continue;
        m->refIdxL0[q] = uint8_t(refIdx);
        m->refTagL0[q] = tag;
        m->refIdL0[q] = id;
        m->refIdxL1[q] = m->refTagL1[q] = 0xFF;
        m->refIdL1[q] = 0;
    }
    PredictPartition(sl, r, refIdx & 31, mv);
}

void ApplyPartition(SliceContext& sl, const PartitionRect& r, uint32_t refIdx, int16_t mvdX,
                    int16_t mvdY, Direction dir) {
    int16_t mv[2];
    PredictedVector(sl, r, int32_t(refIdx), dir, mv);
    mv[0] = int16_t(mv[0] + mvdX);
    mv[1] = int16_t(mv[1] + mvdY);
    StoreAndPredict(sl, r, refIdx, mv);
}

}  // namespace

void InterPredMbSkip(SliceContext& sl) {
    sl.nb.ctx[kCurrent]->transformSize8x8Flag = 0;
    const PartitionRect r{0, 0, 4, 4};
    const Neighbours n = FetchMotionNeighbours(sl, r);
    int16_t mv[2] = {0, 0};
    const bool zero = !n.a.available || !n.b.available ||
                      (n.a.refIdx == 0 && n.a.mv[0] == 0 && n.a.mv[1] == 0) ||
                      (n.b.refIdx == 0 && n.b.mv[0] == 0 && n.b.mv[1] == 0);
    if (!zero) PredictMotionVector(0, n, mv);
    StoreAndPredict(sl, r, 0, mv);
    // Without coefficients the prediction is the macroblock.
    SetInterBs(sl, true);
}

void InterPredMb16x16(SliceContext& sl, const uint8_t* refIdx, const int16_t* mvdX,
                      const int16_t* mvdY) {
    ApplyPartition(sl, {0, 0, 4, 4}, refIdx[0], mvdX[0], mvdY[0], kMedian);
    SetInterBs(sl, false);
}

void InterPredMb16x8(SliceContext& sl, const uint8_t* refIdx, const int16_t* mvdX,
                     const int16_t* mvdY) {
    ApplyPartition(sl, {0, 0, 4, 2}, refIdx[0], mvdX[0], mvdY[0], kUseB);
    ApplyPartition(sl, {0, 2, 4, 2}, refIdx[1], mvdX[1], mvdY[1], kUseA);
    SetInterBs(sl, false);
}

void InterPredMb8x16(SliceContext& sl, const uint8_t* refIdx, const int16_t* mvdX,
                     const int16_t* mvdY) {
    ApplyPartition(sl, {0, 0, 2, 4}, refIdx[0], mvdX[0], mvdY[0], kUseA);
    ApplyPartition(sl, {2, 0, 2, 4}, refIdx[1], mvdX[1], mvdY[1], kUseC);
    SetInterBs(sl, false);
}

void InterPredMb8x8(SliceContext& sl, const uint8_t* refIdx, const int16_t* mvdX,
                    const int16_t* mvdY) {
    // Sub-partitions by sub_mb_type: 8x8, 8x4, 4x8, 4x4 (4x4-block units).
    static constexpr int kSize[4][2] = {{2, 2}, {2, 1}, {1, 2}, {1, 1}};
    for (int q = 0; q < 4; ++q) {
        const uint32_t type = sl.mbWork->subMbType[q] & 3;
        const int w = kSize[type][0], h = kSize[type][1];
        const int qx = 2 * (q & 1), qy = 2 * (q >> 1);
        int slot = 4 * q;
        for (int y = 0; y < 2; y += h)
            for (int x = 0; x < 2; x += w, ++slot)
                ApplyPartition(sl, {qx + x, qy + y, w, h}, refIdx[q], mvdX[slot], mvdY[slot],
                               kMedian);
    }
    SetInterBs(sl, false);
}

}  // namespace h264
