// SIMD boundary-strength members of the macroblock edges: the four segments
// of an edge at once, one 32-bit lane each, for the records of P slices
// (both sides predicted from list 0 alone). Records that use list 1 take
// the portable member, which covers every combination of lists.
#include <cstring>

#include "bs_lists.h"
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

uint32_t Word(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The 16 blocks' 32-bit values (motion vectors or widened flags) in four
// registers of four blocks each, block numbers in quadrant order.
struct Blocks {
    __m128i q[4];
};

QX_SSE2_INLINE Blocks Vectors(const MbMotionRecord* r) {
    const auto* p = reinterpret_cast<const uint8_t*>(r->mvL0);
    return {{LoadU(p), LoadU(p + 16), LoadU(p + 32), LoadU(p + 48)}};
}

QX_SSE2_INLINE Blocks Flags(const MbContextRecord* c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i nonZero =
        _mm_andnot_si128(_mm_cmpeq_epi8(LoadU(c->codedFlag), zero), _mm_set1_epi8(1));
    const __m128i lo = _mm_unpacklo_epi8(nonZero, zero), hi = _mm_unpackhi_epi8(nonZero, zero);
    return {{_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
             _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)}};
}

// Lanes i0, i1 of register a then lanes j0, j1 of register b.
template <int I0, int I1, int J0, int J1>
QX_SSE2_INLINE __m128i Pick(__m128i a, __m128i b) {
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(J1, J0, I1, I0)));
}

// Reference identity of the four segments' partitions: the identifier and
// the tag of list 0, per partition order `Order` (a _MM_SHUFFLE value).
template <int Order>
QX_SSE2_INLINE __m128i RefIds(const MbMotionRecord* r) {
    return _mm_shuffle_epi32(LoadU(r->refIdL0), Order);
}
template <int Order>
QX_SSE2_INLINE __m128i RefTags(const MbMotionRecord* r) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi16(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(Word(r->refTagL0))), zero), zero);
    return _mm_shuffle_epi32(t, Order);
}

// Strengths from the segments' flags, vectors and references, 4 bytes.
QX_SSE2_INLINE void Strengths(__m128i pFlag, __m128i qFlag, __m128i pMv, __m128i qMv,
                              __m128i sameRef, int32_t verticalLimit, uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    // |difference| saturated, so that vectors far apart in 16 bits stay far.
    const __m128i d = _mm_max_epi16(_mm_subs_epi16(pMv, qMv), _mm_subs_epi16(qMv, pMv));
    const __m128i limits = _mm_set1_epi32(int32_t(uint32_t(verticalLimit - 1) << 16 | 3u));
    const __m128i farWords = _mm_cmpgt_epi16(d, limits);
    const __m128i near = _mm_cmpeq_epi32(farWords, zero);
    const __m128i moved = _mm_andnot_si128(_mm_and_si128(near, sameRef), _mm_set1_epi32(1));
    const __m128i coded = _mm_slli_epi32(_mm_or_si128(pFlag, qFlag), 1);
    const __m128i bs = _mm_max_epi16(moved, coded);
    const __m128i packed = _mm_packs_epi32(bs, bs);
    Store4(out, _mm_packus_epi16(packed, packed));
}

// Where an edge's segments lie: the neighbour's blocks are lanes L0, L1 of
// its block registers R0 and R1, the current blocks lanes C0, C1 of
// registers S0 and S1; the partitions of both sides in _MM_SHUFFLE order.
template <int R0, int R1, int L0, int L1, int S0, int S1, int C0, int C1, int POrder, int QOrder>
struct EdgeLayout {
    QX_SSE2 static __m128i NeighbourBlocks(const Blocks& b) {
        return Pick<L0, L1, L0, L1>(b.q[R0], b.q[R1]);
    }
    QX_SSE2 static __m128i CurrentBlocks(const Blocks& b) {
        return Pick<C0, C1, C0, C1>(b.q[S0], b.q[S1]);
    }
};

// Left: blocks 5, 7, 13, 15 in partitions 1, 1, 3, 3 against 0, 2, 8, 10 in
// partitions 0, 0, 2, 2. Top: 10, 11, 14, 15 in 2, 2, 3, 3 against 0, 1, 4, 5
// in 0, 0, 1, 1.
using LeftEdge =
    EdgeLayout<1, 3, 1, 3, 0, 2, 0, 2, _MM_SHUFFLE(3, 3, 1, 1), _MM_SHUFFLE(2, 2, 0, 0)>;
using TopEdge =
    EdgeLayout<2, 3, 2, 3, 0, 1, 0, 1, _MM_SHUFFLE(3, 3, 2, 2), _MM_SHUFFLE(1, 1, 0, 0)>;

template <int R0, int R1, int L0, int L1, int S0, int S1, int C0, int C1, int POrder, int QOrder>
QX_SSE2_INLINE void EdgeStrengths(EdgeLayout<R0, R1, L0, L1, S0, S1, C0, C1, POrder, QOrder> e,
                                  const MbMotionRecord* nb, const MbMotionRecord* cur,
                                  const MbContextRecord* nbCtx, const MbContextRecord* curCtx,
                                  uint8_t* out) {
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(RefIds<POrder>(nb), RefIds<QOrder>(cur)),
                                       _mm_cmpeq_epi32(RefTags<POrder>(nb), RefTags<QOrder>(cur)));
    Strengths(e.NeighbourBlocks(Flags(nbCtx)), e.CurrentBlocks(Flags(curCtx)),
              e.NeighbourBlocks(Vectors(nb)), e.CurrentBlocks(Vectors(cur)), same,
              4 >> (curCtx->fieldFlag & 1), out);
}

}  // namespace

QX_SSE2 void BsMbEdgeLeft_Simd(const MbMotionRecord* left, const MbMotionRecord* current,
                               const MbContextRecord* leftCtx, const MbContextRecord* currentCtx,
                               uint8_t* strengths) {
    if (!ListZeroOnly(left) || !ListZeroOnly(current))
        return BsMbEdgeLeft_C(left, current, leftCtx, currentCtx, strengths);
    EdgeStrengths(LeftEdge{}, left, current, leftCtx, currentCtx, strengths + kBsLeft);
}

QX_SSE2 void BsMbEdgeTop_Simd(const MbMotionRecord* top, const MbMotionRecord* current,
                              const MbContextRecord* topCtx, const MbContextRecord* currentCtx,
                              uint8_t* strengths) {
    if (!ListZeroOnly(top) || !ListZeroOnly(current))
        return BsMbEdgeTop_C(top, current, topCtx, currentCtx, strengths);
    EdgeStrengths(TopEdge{}, top, current, topCtx, currentCtx, strengths + kBsTop);
}

void FillBsEdgeSimd(H264KernelTable* t) {
    t->BsMbEdgeLeft = BsMbEdgeLeft_Simd;
    t->BsMbEdgeTop = BsMbEdgeTop_Simd;
}

}  // namespace h264

#endif
