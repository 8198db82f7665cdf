// The arithmetic of the loop filter on eight 16-bit lanes, one line of
// samples across an edge a lane: the eight-line members and the strong
// luma filter of the byte-lane members.
#pragma once

#include "kernel_table.h"
#include "platform/sse2_transpose.h"
#include "simd.h"

#ifdef QX_SSE2_BUILT

namespace h264::simd {

// The threshold as the portable members compare it: a signed word, so a
// word with the top bit set passes nothing and one above 255 everything.
QX_SSE2_INLINE __m128i Beta(uint32_t beta) {
    const int32_t b = static_cast<int32_t>(beta);
    return _mm_set1_epi16(int16_t(b < 0 ? 0 : (b > 256 ? 256 : b)));
}

// A byte per pair of columns, lane c from byte c / 2 (or byte (7 - c) / 2).
QX_SSE2_INLINE __m128i PairBytes(uint32_t packed, bool reversed) {
    const int16_t b0 = packed & 0xFF, b1 = (packed >> 8) & 0xFF;
    const int16_t b2 = (packed >> 16) & 0xFF, b3 = packed >> 24;
    if (reversed) return _mm_setr_epi16(b3, b3, b2, b2, b1, b1, b0, b0);
    return _mm_setr_epi16(b0, b0, b1, b1, b2, b2, b3, b3);
}

QX_SSE2_INLINE __m128i Tc0Pairs(const uint8_t* tc0) {
    uint32_t v;
    std::memcpy(&v, tc0, 4);
    return PairBytes(v, false);
}

QX_SSE2_INLINE __m128i Lt(__m128i a, __m128i b) {
    return _mm_cmplt_epi16(a, b);
}

QX_SSE2_INLINE __m128i Clip(__m128i v, __m128i lim) {
    return _mm_max_epi16(_mm_sub_epi16(_mm_setzero_si128(), lim), _mm_min_epi16(v, lim));
}

QX_SSE2_INLINE __m128i Active(__m128i p1, __m128i p0, __m128i q0, __m128i q1, __m128i alpha,
                              __m128i beta) {
    return _mm_and_si128(Lt(Abs16(_mm_sub_epi16(p0, q0)), alpha),
                         _mm_and_si128(Lt(Abs16(_mm_sub_epi16(p1, p0)), beta),
                                       Lt(Abs16(_mm_sub_epi16(q1, q0)), beta)));
}

// The bS < 4 delta, clipped to +-tc.
QX_SSE2_INLINE __m128i Delta(__m128i p1, __m128i p0, __m128i q0, __m128i q1, __m128i tc) {
    const __m128i d = _mm_add_epi16(_mm_slli_epi16(_mm_sub_epi16(q0, p0), 2),
                                    _mm_add_epi16(_mm_sub_epi16(p1, q1), _mm_set1_epi16(4)));
    return Clip(_mm_srai_epi16(d, 3), tc);
}

// p1 or q1 moved towards the mean of the edge, wrapped to a byte as a cast.
QX_SSE2_INLINE __m128i Second(__m128i x2, __m128i x1, __m128i mean, __m128i tc0) {
    const __m128i d = _mm_sub_epi16(_mm_add_epi16(x2, mean), _mm_slli_epi16(x1, 1));
    return _mm_add_epi16(x1, Clip(_mm_srai_epi16(d, 1), tc0));
}

QX_SSE2_INLINE __m128i Round(__m128i sum, int shift) {
    return _mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(int16_t(1 << (shift - 1)))), shift);
}

// One side of a strong edge: x0..x3 away from the edge, y0 and y1 across it.
QX_SSE2_INLINE void StrongSide(__m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0,
                               __m128i y1, __m128i strong, __m128i* n0, __m128i* n1, __m128i* n2) {
    const __m128i s = _mm_add_epi16(_mm_add_epi16(x1, x0), y0);  // x1 + x0 + y0
    const __m128i f0 = Round(_mm_add_epi16(_mm_add_epi16(x2, _mm_slli_epi16(s, 1)), y1), 3);
    const __m128i f1 = Round(_mm_add_epi16(x2, s), 2);
    const __m128i f2 = Round(_mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(x3, 1), x2),
                                           _mm_add_epi16(_mm_slli_epi16(x2, 1), s)),
                             3);
    const __m128i weak = Round(_mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(x1, 1), x0), y1), 2);
    *n0 = Select(strong, f0, weak);
    *n1 = Select(strong, f1, x1);
    *n2 = Select(strong, f2, x2);
}

using plat::Transpose8x8Words;

// Lanes whose segment is filtered at all.
QX_SSE2_INLINE __m128i Filtered(__m128i tc0) {
    return _mm_cmpgt_epi16(tc0, _mm_set1_epi16(-1));
}

// s[0..7]: p3..q3 of eight lines, one a lane; tc0 a word a lane.
QX_SSE2_INLINE void LumaStrongLanes(__m128i* s, int alpha, __m128i beta, __m128i tc0) {
    const __m128i p3 = s[0], p2 = s[1], p1 = s[2], p0 = s[3];
    const __m128i q0 = s[4], q1 = s[5], q2 = s[6], q3 = s[7];
    const __m128i on =
        _mm_and_si128(Active(p1, p0, q0, q1, _mm_set1_epi16(int16_t(alpha)), beta), Filtered(tc0));
    const __m128i small =
        Lt(Abs16(_mm_sub_epi16(p0, q0)), _mm_set1_epi16(int16_t((alpha >> 2) + 2)));
    const __m128i sp = _mm_and_si128(small, Lt(Abs16(_mm_sub_epi16(p2, p0)), beta));
    const __m128i sq = _mm_and_si128(small, Lt(Abs16(_mm_sub_epi16(q2, q0)), beta));
    __m128i np0, np1, np2, nq0, nq1, nq2;
    StrongSide(p3, p2, p1, p0, q0, q1, sp, &np0, &np1, &np2);
    StrongSide(q3, q2, q1, q0, p0, p1, sq, &nq0, &nq1, &nq2);
    s[1] = Select(on, np2, p2);
    s[2] = Select(on, np1, p1);
    s[3] = Select(on, np0, p0);
    s[4] = Select(on, nq0, q0);
    s[5] = Select(on, nq1, q1);
    s[6] = Select(on, nq2, q2);
}

}  // namespace h264::simd

#endif
