// The bS < 4 arithmetic of the loop filter on sixteen byte lanes, one line
// across an edge a lane, for the SIMD edge and macroblock members. Every
// result is formed exactly in bytes: means by pavgb (with the odd bit taken
// back where the filter floors), the clipped delta as two unsigned halves
// that saturate where the portable members clip. The strong filter of
// luma, whose sums need more than a byte, widens to the 16-bit lanes.
#pragma once

#include "deblock_lanes_simd.h"

#ifdef QX_SSE2_BUILT

namespace h264::simd {

// Two samples as one word, for pinsrw and from pextrw.
inline int Load2(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store2(uint8_t* p, int v) {
    const uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
}

// The thresholds and tC0 of sixteen lines, a byte a lane; a lane whose tC0
// is below 0 is left as it is.
struct ByteEdge {
    __m128i alpha, beta, tc0;
};

QX_SSE2_INLINE __m128i AbsDiff8(__m128i a, __m128i b) {
    return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// Above 0 exactly where |a - b| < limit.
QX_SSE2_INLINE __m128i Room8(__m128i a, __m128i b, __m128i limit) {
    return _mm_subs_epu8(limit, AbsDiff8(a, b));
}

QX_SSE2_INLINE __m128i Zero8(__m128i v) {
    return _mm_cmpeq_epi8(v, _mm_setzero_si128());
}

// 0xFF on the lines that are filtered: tC0 of 0 or more and the three
// thresholds met.
QX_SSE2_INLINE __m128i Active8(__m128i p1, __m128i p0, __m128i q0, __m128i q1, const ByteEdge& e) {
    const __m128i room = _mm_min_epu8(Room8(p0, q0, e.alpha),
                                      _mm_min_epu8(Room8(p1, p0, e.beta), Room8(q1, q0, e.beta)));
    return _mm_andnot_si128(Zero8(room), _mm_cmpgt_epi8(e.tc0, _mm_set1_epi8(-1)));
}

// (a + b) >> 1.
QX_SSE2_INLINE __m128i FloorMean8(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// The delta (4 (q0 - p0) + (p1 - q1) + 4) >> 3 clipped to +-tc (tc up to
// 255), applied to p0 and q0 with the saturation of Clip1. With
// a = q0 - p0 = 2k + r and c = (p1 - q1) >> 2 the delta is
// k + ((c + r + 1) >> 1): k + 128 is pavgb(q0, ~p0), c + 128 is
// pavgb(pavgb(p1, ~q1), 127), and the second term + 128 their mean with
// 128 + r. The delta is then (k + 128) - (128 - second term), both bytes.
QX_SSE2_INLINE void ApplyDelta8(__m128i* p0, __m128i* q0, __m128i p1, __m128i q1, __m128i tc) {
    const __m128i ones = _mm_set1_epi8(-1);
    const __m128i c = _mm_avg_epu8(_mm_avg_epu8(p1, _mm_xor_si128(q1, ones)), _mm_set1_epi8(127));
    const __m128i r =
        _mm_or_si128(_mm_and_si128(_mm_xor_si128(*p0, *q0), _mm_set1_epi8(1)), _mm_set1_epi8(-128));
    const __m128i rest = _mm_sub_epi8(_mm_setzero_si128(), _mm_avg_epu8(c, r));
    const __m128i k = _mm_avg_epu8(*q0, _mm_xor_si128(*p0, ones));
    const __m128i up = _mm_min_epu8(_mm_subs_epu8(k, rest), tc);
    const __m128i down = _mm_min_epu8(_mm_subs_epu8(rest, k), tc);
    *p0 = _mm_subs_epu8(_mm_adds_epu8(*p0, up), down);
    *q0 = _mm_subs_epu8(_mm_adds_epu8(*q0, down), up);
}

// p1 (or q1) moved towards (p2 + mean) >> 1 by at most lim.
QX_SSE2_INLINE __m128i Second8(__m128i x2, __m128i x1, __m128i mean, __m128i lim) {
    return _mm_min_epu8(_mm_max_epu8(FloorMean8(x2, mean), _mm_subs_epu8(x1, lim)),
                        _mm_adds_epu8(x1, lim));
}

// s[1..6]: p2..q2 of sixteen lines.
QX_SSE2_INLINE void LumaNormal8(__m128i* s, const ByteEdge& e) {
    const __m128i p2 = s[1], p1 = s[2], p0 = s[3], q0 = s[4], q1 = s[5], q2 = s[6];
    const __m128i on = Active8(p1, p0, q0, q1, e);
    const __m128i ap = _mm_andnot_si128(Zero8(Room8(p2, p0, e.beta)), on);
    const __m128i aq = _mm_andnot_si128(Zero8(Room8(q2, q0, e.beta)), on);
    const __m128i mean = _mm_avg_epu8(p0, q0);
    s[2] = Second8(p2, p1, mean, _mm_and_si128(e.tc0, ap));
    s[5] = Second8(q2, q1, mean, _mm_and_si128(e.tc0, aq));
    // tC0 + 1 for each side whose p1 (q1) moved.
    const __m128i tc = _mm_and_si128(_mm_sub_epi8(_mm_sub_epi8(e.tc0, ap), aq), on);
    ApplyDelta8(&s[3], &s[4], p1, q1, tc);
}

// s[0..7]: p3..q3 of sixteen lines, through the 16-bit lanes.
QX_SSE2_INLINE void LumaStrong8(__m128i* s, const ByteEdge& e, int alpha) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo[8], hi[8];
    for (int k = 0; k < 8; ++k) {
        lo[k] = _mm_unpacklo_epi8(s[k], zero);
        hi[k] = _mm_unpackhi_epi8(s[k], zero);
    }
    const __m128i beta = _mm_unpacklo_epi8(e.beta, zero);
    LumaStrongLanes(lo, alpha, beta, _mm_srai_epi16(_mm_unpacklo_epi8(e.tc0, e.tc0), 8));
    LumaStrongLanes(hi, alpha, beta, _mm_srai_epi16(_mm_unpackhi_epi8(e.tc0, e.tc0), 8));
    for (int k = 1; k < 7; ++k) s[k] = _mm_packus_epi16(lo[k], hi[k]);
}

// s[0..7]: p3..q3; alpha and beta are the edge's (one plane).
QX_SSE2_INLINE void Luma8(__m128i* s, const DeblockEdge& d, __m128i tc0) {
    const ByteEdge e{_mm_set1_epi8(char(d.alpha[0])), _mm_set1_epi8(char(d.beta[0])), tc0};
    if (d.strong)
        LumaStrong8(s, e, d.alpha[0]);
    else
        LumaNormal8(s, e);
}

// s[0..3]: p1..q1 of sixteen lines of Cb or Cr.
QX_SSE2_INLINE void Chroma8(__m128i* s, const ByteEdge& e, bool strong) {
    const __m128i p1 = s[0], p0 = s[1], q0 = s[2], q1 = s[3];
    const __m128i on = Active8(p1, p0, q0, q1, e);
    if (strong) {
        s[1] = Select(on, _mm_avg_epu8(p1, FloorMean8(p0, q1)), p0);
        s[2] = Select(on, _mm_avg_epu8(q1, FloorMean8(q0, p1)), q0);
        return;
    }
    ApplyDelta8(&s[1], &s[2], p1, q1, _mm_and_si128(_mm_sub_epi8(e.tc0, _mm_set1_epi8(-1)), on));
}

// tC0 bytes 0..3 of an edge, each four times: lane i from segment i / 4.
QX_SSE2_INLINE __m128i Tc0Quads(const DeblockEdge& e) {
    const __m128i t = Load4(reinterpret_cast<const uint8_t*>(e.tc0));
    const __m128i pairs = _mm_unpacklo_epi8(t, t);
    return _mm_unpacklo_epi16(pairs, pairs);
}

// tC0 of sixteen lines with line i in lane 2i and line i + 8 in lane
// 2i + 1 (rows paired by a word transpose): lane 2i from segment i / 4,
// lane 2i + 1 from segment 2 + i / 4.
QX_SSE2_INLINE __m128i Tc0RowPairs(const DeblockEdge& e) {
    const __m128i t = Load4(reinterpret_cast<const uint8_t*>(e.tc0));
    const __m128i pairs = _mm_unpacklo_epi8(t, _mm_srli_si128(t, 2));
    const __m128i quads = _mm_unpacklo_epi16(pairs, pairs);
    return _mm_unpacklo_epi32(quads, quads);
}

// All eight tC0 bytes, each twice: lanes 0..7 Cb by pairs of lines, lanes
// 8..15 Cr.
QX_SSE2_INLINE __m128i Tc0Pairs8(const DeblockEdge& e) {
    const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(e.tc0));
    return _mm_unpacklo_epi8(t, t);
}

// A byte for the Cb lanes 0..7 and one for the Cr lanes 8..15.
QX_SSE2_INLINE __m128i Halves8(uint8_t cb, uint8_t cr) {
    return _mm_unpacklo_epi64(_mm_set1_epi8(char(cb)), _mm_set1_epi8(char(cr)));
}

// Cb lines in the low half, Cr in the high half.
QX_SSE2_INLINE ByteEdge ChromaHalves(const DeblockEdge& d) {
    return {Halves8(d.alpha[0], d.alpha[1]), Halves8(d.beta[0], d.beta[1]), Tc0Pairs8(d)};
}

QX_SSE2_INLINE __m128i Alternate8(uint8_t cb, uint8_t cr) {
    return _mm_set1_epi16(int16_t(cb | cr << 8));
}

// Cb line i in lane 2i, Cr line i in lane 2i + 1.
QX_SSE2_INLINE ByteEdge ChromaInterleaved(const DeblockEdge& d) {
    const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d.tc0));
    const __m128i cbCr = _mm_unpacklo_epi8(t, _mm_srli_si128(t, 4));
    return {Alternate8(d.alpha[0], d.alpha[1]), Alternate8(d.beta[0], d.beta[1]),
            _mm_unpacklo_epi16(cbCr, cbCr)};
}

}  // namespace h264::simd

#endif
