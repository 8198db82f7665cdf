// Portable boundary-strength kernels: macroblock edges between two inter
// macroblocks and the inner edges of the two simple inter kinds.
#include <cstdlib>

#include "portable_set.h"

namespace h264 {

namespace {

// Marks an 8x8 partition that doesn't use a list; BsSegmentFromMotion compares refIdxL0/refIdxL1
// against it to count how many lists each side predicts from.
constexpr uint8_t kNone = 255;

// Two partitions count as the same picture only when both the identifier and the tag match, so
// list 0 on one side may match list 1 on the other.
bool SamePicture(const MbMotionRecord* a, int listA, int qa, const MbMotionRecord* b, int listB,
                 int qb) {
    const int32_t idA = listA == 0 ? a->refIdL0[qa] : a->refIdL1[qa];
    const int32_t idB = listB == 0 ? b->refIdL0[qb] : b->refIdL1[qb];
    const uint8_t tagA = listA == 0 ? a->refTagL0[qa] : a->refTagL1[qa];
    const uint8_t tagB = listB == 0 ? b->refTagL0[qb] : b->refTagL1[qb];
    return idA == idB && tagA == tagB;
}

// The horizontal components differ at 4 or more; the vertical ones at verticalLimit or more, which
// MbEdge sets to 4 for frame and 2 for field macroblocks.
bool VectorsDiffer(const int16_t* a, const int16_t* b, int verticalLimit) {
    return std::abs(a[0] - b[0]) >= 4 || std::abs(a[1] - b[1]) >= verticalLimit;
}

const int16_t* Mv(const MbMotionRecord* r, int list, int block) {
    return list == 0 ? r->mvL0[block] : r->mvL1[block];
}

// For two bi-predicted sides: 8 x straight refs + 4 x crossed refs +
// 2 x straight vectors close + crossed vectors close.
constexpr uint8_t kBiStrength[16] = {1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0};

void MbEdge(const MbMotionRecord* nb, const MbMotionRecord* cur, const MbContextRecord* nbCtx,
            const MbContextRecord* curCtx, uint8_t* out, const int* curBlocks, const int* cur8x8,
            const int* nbBlocks, const int* nb8x8) {
    // A field macroblock halves the vertical threshold: fieldFlag bit 1 makes 4 >> 1 = 2.
    const int limit = 4 >> (curCtx->fieldFlag & 1);
    for (int i = 0; i < 4; ++i) {
        // A coded block on either side gives 2 without looking at motion.
        if (curCtx->codedFlag[curBlocks[i]] || nbCtx->codedFlag[nbBlocks[i]]) {
            out[i] = 2;
            continue;
        }
        out[i] = static_cast<uint8_t>(
            BsSegmentFromMotion(nb, cur, nb8x8[i], cur8x8[i], nbBlocks[i], curBlocks[i], limit));
    }
}

}  // namespace

int32_t BsSegmentFromMotion(const MbMotionRecord* p, const MbMotionRecord* q, int32_t p8x8,
                            int32_t q8x8, int32_t p4x4, int32_t q4x4, int32_t verticalLimit) {
    const bool pL0 = p->refIdxL0[p8x8] != kNone, pL1 = p->refIdxL1[p8x8] != kNone;
    const bool qL0 = q->refIdxL0[q8x8] != kNone, qL1 = q->refIdxL1[q8x8] != kNone;
    const int pCount = pL0 + pL1, qCount = qL0 + qL1;
    // With one list on each side, different pictures give 1; otherwise the two vectors decide
    // between 1 and 0.
    if (pCount == 1 && qCount == 1) {
        const int pl = pL0 ? 0 : 1, ql = qL0 ? 0 : 1;
        if (!SamePicture(p, pl, p8x8, q, ql, q8x8)) return 1;
        return VectorsDiffer(Mv(p, pl, p4x4), Mv(q, ql, q4x4), verticalLimit) ? 1 : 0;
    }
    if (pCount == 2 && qCount == 2) {
        // s pairs list 0 with list 0 and list 1 with list 1; x crosses them. ms and mx do the same
        // for the vectors.
        const bool s = SamePicture(p, 0, p8x8, q, 0, q8x8) && SamePicture(p, 1, p8x8, q, 1, q8x8);
        const bool x = SamePicture(p, 1, p8x8, q, 0, q8x8) && SamePicture(p, 0, p8x8, q, 1, q8x8);
        const bool ms = !VectorsDiffer(Mv(p, 0, p4x4), Mv(q, 0, q4x4), verticalLimit) &&
                        !VectorsDiffer(Mv(p, 1, p4x4), Mv(q, 1, q4x4), verticalLimit);
        const bool mx = !VectorsDiffer(Mv(p, 1, p4x4), Mv(q, 0, q4x4), verticalLimit) &&
                        !VectorsDiffer(Mv(p, 0, p4x4), Mv(q, 1, q4x4), verticalLimit);
        // For example, with straight pictures alike and straight vectors close, the index is 8 + 2
        // = 10, which gives 0. With crossed pictures alike but only straight vectors close, the
        // index is 4 + 2 = 6, which gives 1.
        return kBiStrength[8 * s + 4 * x + 2 * ms + mx];
    }
    // Every other mix of list counts gives 1, including one side bi-predicted against the other
    // not, or a side with no list.
    return 1;
}

void BsMbEdgeLeft_C(const MbMotionRecord* left, const MbMotionRecord* current,
                    const MbContextRecord* leftCtx, const MbContextRecord* currentCtx,
                    uint8_t* strengths) {
    // The current left column (0, 2, 8, 10 in quadrant order) faces the left neighbour's right
    // column (5, 7, 13, 15), each block listed with its 8x8 partition.
    static constexpr int kCur[4] = {0, 2, 8, 10}, kCur8[4] = {0, 0, 2, 2};
    static constexpr int kNb[4] = {5, 7, 13, 15}, kNb8[4] = {1, 1, 3, 3};
    MbEdge(left, current, leftCtx, currentCtx, strengths + kBsLeft, kCur, kCur8, kNb, kNb8);
}

void BsMbEdgeTop_C(const MbMotionRecord* top, const MbMotionRecord* current,
                   const MbContextRecord* topCtx, const MbContextRecord* currentCtx,
                   uint8_t* strengths) {
    // The current top row (0, 1, 4, 5) faces the upper neighbour's bottom row (10, 11, 14, 15).
    static constexpr int kCur[4] = {0, 1, 4, 5}, kCur8[4] = {0, 0, 1, 1};
    static constexpr int kNb[4] = {10, 11, 14, 15}, kNb8[4] = {2, 2, 3, 3};
    MbEdge(top, current, topCtx, currentCtx, strengths + kBsTop, kCur, kCur8, kNb, kNb8);
}

void BsInnerClear_C(uint8_t* strengths) {
    for (int i = kBsInnerV4; i < 40; ++i) strengths[i] = 0;
}

void BsInnerFromCoeffs_C(const uint8_t* codedFlags, uint8_t* strengths) {
    // The first twelve pairs straddle the three inner vertical edges, four rows each; the last
    // twelve straddle the three inner horizontal edges, four columns each.
    static constexpr uint8_t kPairs[24][2] = {
        {0, 1}, {2, 3}, {8, 9},   {10, 11}, {1, 4},  {3, 6},  {9, 12},  {11, 14},
        {4, 5}, {6, 7}, {12, 13}, {14, 15}, {0, 2},  {1, 3},  {4, 6},   {5, 7},
        {2, 8}, {3, 9}, {6, 12},  {7, 13},  {8, 10}, {9, 11}, {12, 14}, {13, 15}};
    for (int i = 0; i < 24; ++i)
        strengths[kBsInnerV4 + i] = (codedFlags[kPairs[i][0]] || codedFlags[kPairs[i][1]]) ? 2 : 0;
}

}  // namespace h264
