// Boundary strengths of inter macroblocks: the two macroblock edges by the
// neighbour's kind, the inner edges by coefficients and motion.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "decoder.h"
#include "inter_pred.h"
#include "kernels/bs_lists.h"
#include "kernels/portable_set.h"

namespace h264 {

namespace {

bool IsIntra(const MbMotionRecord* m) {
    return m->mbType >= kMbINxN;
}

// Blocks on both sides of inner segment i (the 24 inner bytes in order).
constexpr uint8_t kInnerPairs[24][2] = {{0, 1},  {2, 3},   {8, 9},  {10, 11}, {1, 4},   {3, 6},
                                        {9, 12}, {11, 14}, {4, 5},  {6, 7},   {12, 13}, {14, 15},
                                        {0, 2},  {1, 3},   {4, 6},  {5, 7},   {2, 8},   {3, 9},
                                        {6, 12}, {7, 13},  {8, 10}, {9, 11},  {12, 14}, {13, 15}};

// The strengths of a list-0 macroblock's inner segments without the
// general comparison of lists: blocks of different partitions differ when
// their pictures do, blocks of one partition only by their vectors. With
// the 8x8 transform only the edges at 8 are computed (the caller clears
// those at 4 and 12).
void InnerFromListZero(const MbContextRecord* ctx, const MbMotionRecord* m, int limit,
                       uint8_t* bs) {
    const bool only8 = ctx->transformSize8x8Flag != 0;
    for (int edge = 0; edge < 6; ++edge) {
        if (only8 && edge != 1 && edge != 4) continue;  // V8 and H8
        for (int i = 4 * edge; i < 4 * edge + 4; ++i) {
            const int p = kInnerPairs[i][0], q = kInnerPairs[i][1];
            const int p8 = p >> 2, q8 = q >> 2;
            uint8_t strength;
            if ((ctx->codedFlag[p] | ctx->codedFlag[q]) != 0)
                strength = 2;
            else if (p8 != q8 &&
                     (m->refIdL0[p8] != m->refIdL0[q8] || m->refTagL0[p8] != m->refTagL0[q8]))
                strength = 1;
            else
                strength = std::abs(m->mvL0[p][0] - m->mvL0[q][0]) >= 4 ||
                           std::abs(m->mvL0[p][1] - m->mvL0[q][1]) >= limit;
            bs[kBsInnerV4 + i] = strength;
        }
    }
}

// Partitioned macroblocks: coefficients give 2, otherwise the motion of the
// two blocks decides (inside one partition it is equal and gives 0).
void InnerFromMotion(const SliceContext& sl, uint8_t* bs) {
    const MbContextRecord* ctx = sl.nb.ctx[kCurrent];
    const MbMotionRecord* m = sl.nb.motion[kCurrent];
    const int limit = 4 >> (ctx->fieldFlag & 1);
    if (ListZeroOnly(m)) return InnerFromListZero(ctx, m, limit, bs);
    for (int i = 0; i < 24; ++i) {
        const int p = kInnerPairs[i][0], q = kInnerPairs[i][1];
        bs[kBsInnerV4 + i] = ctx->codedFlag[p] || ctx->codedFlag[q]
                                 ? 2
                                 : uint8_t(BsSegmentFromMotion(m, m, p >> 2, q >> 2, p, q, limit));
    }
}

// Left and top macroblock edges of an inter macroblock.
void ComputeMbEdgeBs(SliceContext& sl) {
    MbWorkBuffer* w = sl.mbWork;
    uint8_t* bs = w->boundaryStrength;
    const bool idc2 = sl.sh.disableDeblockingIdc == 2;
    const NeighbourSet& n = sl.nb;
    if (w->mbX == 0 || (idc2 && n.ctx[kLeft]->available != 1))
        std::memset(bs + kBsLeft, 0, 4);
    else if (IsIntra(n.motion[kLeft]))
        std::memset(bs + kBsLeft, 4, 4);
    else
        sl.stream->kt.BsMbEdgeLeft(n.motion[kLeft], n.motion[kCurrent], n.ctx[kLeft],
                                   n.ctx[kCurrent], bs);
    if (w->mbY == 0 || (idc2 && n.ctx[kTop]->available != 1))
        std::memset(bs + kBsTop, 0, 4);
    else if (IsIntra(n.motion[kTop]))
        std::memset(bs + kBsTop, int(4 - sl.sh.fieldPic), 4);
    else
        sl.stream->kt.BsMbEdgeTop(n.motion[kTop], n.motion[kCurrent], n.ctx[kTop], n.ctx[kCurrent],
                                  bs);
}

}  // namespace

void SetInterBs(SliceContext& sl, bool skip) {
    if (sl.sh.disableDeblockingIdc == 1) return;
    ComputeMbEdgeBs(sl);
    uint8_t* bs = sl.mbWork->boundaryStrength;
    const NeighbourSet& n = sl.nb;
    const int32_t type = n.motion[kCurrent]->mbType;
    if (skip)
        sl.stream->kt.BsInnerClear(bs);
    else if (type == kMbP16x16)
        sl.stream->kt.BsInnerFromCoeffs(n.ctx[kCurrent]->codedFlag, bs);
    else
        InnerFromMotion(sl, bs);
    // No edge inside an 8x8 transform block is filtered, whatever the
    // partitioning.
    if (n.ctx[kCurrent]->transformSize8x8Flag)
        for (int e : {kBsInnerV4, kBsInnerV12, kBsInnerH4, kBsInnerH12}) std::memset(bs + e, 0, 4);
}

}  // namespace h264
