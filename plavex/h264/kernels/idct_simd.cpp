// SIMD inverse transforms. The butterflies run on 32-bit lanes, as the
// portable members' do, so that every coefficient block (also one out of the
// standard's range) gives the portable result; the final cast to 16 bits
// wraps in both.
#include "idct_butterflies.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_H264_SIMD

namespace h264 {

namespace {

using V4 = int32_t __attribute__((vector_size(16)));

QX_SSE2_INLINE V4 Widen(const int16_t* p) {
    const __m128i w = simd::Load8(reinterpret_cast<const uint8_t*>(p));
    return V4(_mm_srai_epi32(_mm_unpacklo_epi16(w, w), 16));
}

QX_SSE2_INLINE void Transpose4(V4& a, V4& b, V4& c, V4& d) {
    const __m128i t0 = _mm_unpacklo_epi32(__m128i(a), __m128i(b));
    const __m128i t1 = _mm_unpacklo_epi32(__m128i(c), __m128i(d));
    const __m128i t2 = _mm_unpackhi_epi32(__m128i(a), __m128i(b));
    const __m128i t3 = _mm_unpackhi_epi32(__m128i(c), __m128i(d));
    a = V4(_mm_unpacklo_epi64(t0, t1));
    b = V4(_mm_unpackhi_epi64(t0, t1));
    c = V4(_mm_unpacklo_epi64(t2, t3));
    d = V4(_mm_unpackhi_epi64(t2, t3));
}

QX_SSE2_INLINE __m128i Round6(V4 v) {
    return __m128i((v + 32) >> 6);
}

// Transposes the 8x8 block held as lo[i] (columns 0..3) and hi[i] (4..7).
QX_SSE2_INLINE void Transpose8(V4* lo, V4* hi) {
    Transpose4(lo[0], lo[1], lo[2], lo[3]);
    Transpose4(hi[4], hi[5], hi[6], hi[7]);
    Transpose4(hi[0], hi[1], hi[2], hi[3]);
    Transpose4(lo[4], lo[5], lo[6], lo[7]);
    for (int i = 0; i < 4; ++i) {
        const V4 t = hi[i];
        hi[i] = lo[4 + i];
        lo[4 + i] = t;
    }
}

}  // namespace

QX_SSE2 void Idct4x4_Simd(const int16_t* coeffs, int16_t* residual) {
    V4 r[4];
    for (int i = 0; i < 4; ++i) r[i] = Widen(coeffs + 4 * i);
    Transpose4(r[0], r[1], r[2], r[3]);
    Butterfly4(r);
    Transpose4(r[0], r[1], r[2], r[3]);
    Butterfly4(r);
    const __m128i rows01 = simd::PackLowWords(Round6(r[0]), Round6(r[1]));
    const __m128i rows23 = simd::PackLowWords(Round6(r[2]), Round6(r[3]));
    uint8_t* out = reinterpret_cast<uint8_t*>(residual);
    simd::Store8(out, rows01);
    simd::Store8(out + 16, _mm_unpackhi_epi64(rows01, rows01));
    simd::Store8(out + 32, rows23);
    simd::Store8(out + 48, _mm_unpackhi_epi64(rows23, rows23));
}

QX_SSE2 void Idct8x8_Simd(const int16_t* coeffs, int16_t* residual) {
    V4 lo[8], hi[8];
    for (int i = 0; i < 8; ++i) {
        lo[i] = Widen(coeffs + 8 * i);
        hi[i] = Widen(coeffs + 8 * i + 4);
    }
    Transpose8(lo, hi);
    Butterfly8(lo);
    Butterfly8(hi);
    Transpose8(lo, hi);
    Butterfly8(lo);
    Butterfly8(hi);
    for (int i = 0; i < 8; ++i)
        simd::StoreU(residual + 8 * i, simd::PackLowWords(Round6(lo[i]), Round6(hi[i])));
}

void FillIdctSimd(H264KernelTable* t) {
    t->Idct4x4 = Idct4x4_Simd;
    t->Idct8x8 = Idct8x8_Simd;
}

}  // namespace h264

#endif
