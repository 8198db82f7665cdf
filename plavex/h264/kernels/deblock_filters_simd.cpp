// SIMD edge filters of the loop filter: eight sample columns at a time in
// 16-bit lanes, the rules and wrap-arounds of the portable members (a beta
// above 255 passes every line, a tC0 above the standard's range widens the
// clip the same way in both).
#include "deblock_lanes_simd.h"
#include "portable_set.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

QX_SSE2_INLINE void Put(uint8_t* dst, __m128i mask, __m128i v, __m128i old) {
    Store8(dst, PackLowBytes(Select(mask, v, old), old));
}

QX_SSE2 void LumaNormal(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta, const uint8_t* tc0,
                        int32_t qPitch, bool reversed) {
    const __m128i p2 = Load8W(p + 8), p1 = Load8W(p + 16), p0 = Load8W(p + 24);
    const __m128i q0 = Load8W(q), q1 = Load8W(q + qPitch), q2 = Load8W(q + 2 * qPitch);
    const __m128i b = Beta(beta), tc0v = Tc0Pairs(tc0);
    const __m128i on = Active(p1, p0, q0, q1, PairBytes(alpha, reversed), b);
    const __m128i ap = _mm_and_si128(on, Lt(Abs16(_mm_sub_epi16(p2, p0)), b));
    const __m128i aq = _mm_and_si128(on, Lt(Abs16(_mm_sub_epi16(q2, q0)), b));
    const __m128i tc = _mm_sub_epi16(_mm_sub_epi16(tc0v, ap), aq);
    const __m128i delta = Delta(p1, p0, q0, q1, tc);
    const __m128i np0 = _mm_add_epi16(p0, delta), nq0 = _mm_sub_epi16(q0, delta);
    const __m128i mean = _mm_avg_epu16(p0, q0);
    Put(p + 16, ap, Second(p2, p1, mean, tc0v), p1);
    Put(q + qPitch, aq, Second(q2, q1, mean, tc0v), q1);
    Store8(p + 24, _mm_packus_epi16(Select(on, np0, p0), p0));
    Store8(q, _mm_packus_epi16(Select(on, nq0, q0), q0));
}

QX_SSE2 void ChromaNormalPlane(uint8_t* p, uint8_t* q, int32_t qPitch, uint32_t alpha,
                               uint32_t beta, const uint8_t* tc0) {
    const __m128i p1 = Load8W(p), p0 = Load8W(p + 8), q0 = Load8W(q), q1 = Load8W(q + qPitch);
    const __m128i on = Active(p1, p0, q0, q1, PairBytes(alpha, false), Beta(beta));
    const __m128i tc = _mm_add_epi16(Tc0Pairs(tc0), _mm_set1_epi16(1));
    const __m128i delta = Delta(p1, p0, q0, q1, tc);
    Store8(p + 8, _mm_packus_epi16(Select(on, _mm_add_epi16(p0, delta), p0), p0));
    Store8(q, _mm_packus_epi16(Select(on, _mm_sub_epi16(q0, delta), q0), q0));
}

QX_SSE2 void ChromaStrongPlane(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta) {
    const __m128i p1 = Load8W(p), p0 = Load8W(p + 8), q0 = Load8W(q), q1 = Load8W(q + 8);
    const __m128i on = Active(p1, p0, q0, q1, _mm_set1_epi16(int16_t(alpha & 0xFF)), Beta(beta));
    const __m128i np0 = Round(_mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(p1, 1), p0), q1), 2);
    const __m128i nq0 = Round(_mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(q1, 1), q0), p1), 2);
    Put(p + 8, on, np0, p0);
    Put(q, on, nq0, q0);
}

}  // namespace

void DeblockLumaNormal_Simd(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta,
                            const uint8_t* tc0) {
    LumaNormal(p, q, alpha, beta, tc0, 8, false);
}

void DeblockLumaNormalStride16_Simd(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta,
                                    const uint8_t* tc0) {
    LumaNormal(p, q, alpha, beta, tc0, 16, true);
}

void DeblockChromaNormal_Simd(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                              uint32_t betaU, uint32_t alphaV, uint32_t betaV, const uint8_t* tc0,
                              int32_t qPitch) {
    ChromaNormalPlane(pU, qU, qPitch, alphaU, betaU, tc0);
    ChromaNormalPlane(pV, qV, qPitch, alphaV, betaV, tc0 + 4);
}

void DeblockChromaStrong_Simd(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                              uint32_t betaU, uint32_t alphaV, uint32_t betaV) {
    ChromaStrongPlane(pU, qU, alphaU, betaU);
    ChromaStrongPlane(pV, qV, alphaV, betaV);
}

void FillDeblockFiltersSimd(H264KernelTable* t) {
    t->DeblockLumaNormal = DeblockLumaNormal_Simd;
    t->DeblockLumaNormalStride16 = DeblockLumaNormalStride16_Simd;
    // The eight-line strong filter keeps its portable member: lines the
    // filter leaves alone end early there, and the lane form measured
    // slower (0.7-0.8x on a two-core machine). The whole-edge members
    // filter strong edges in lanes.
    t->DeblockChromaNormal = DeblockChromaNormal_Simd;
    t->DeblockChromaStrong = DeblockChromaStrong_Simd;
}

}  // namespace h264

#endif
