// SIMD inverse transforms. Blocks within the standard's range take 16-bit
// lanes (the 4x4 one) where no sum can overflow them; otherwise the
// butterflies run on 32-bit lanes, as the portable members' do, so that every
// coefficient block (also one out of the standard's range) gives the
// portable result; the final cast to 16 bits wraps in both.
#include "idct_butterflies.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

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

// The low half of lo with the high half of hi.
QX_SSE2_INLINE __m128i LowThenHigh(__m128i lo, __m128i hi) {
    return _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(hi), _mm_castsi128_pd(lo)));
}

// The 4x4 transform on 16-bit lanes, [row 0 | row 1] in a and [row 2 |
// row 3] in b: transposed, one pass of butterflies, transposed back, the
// other pass. Every sum fits 16 bits when no coefficient is beyond +-2047:
// a pass grows a value by at most 3.5 times, and 12.25 x 2047 + 32 < 32768.
QX_SSE2_INLINE void Idct4x4Narrow(__m128i& a, __m128i& b) {
    const auto transpose = [](__m128i& x, __m128i& y) QX_SSE2_INLINE_LAMBDA {
        const __m128i t0 = _mm_unpacklo_epi16(x, y), t1 = _mm_unpackhi_epi16(x, y);
        x = _mm_unpacklo_epi16(t0, t1);
        y = _mm_unpackhi_epi16(t0, t1);
    };
    // [d0 | d1] and [d2 | d3] to [o0 | o1] and [o2 | o3].
    const auto butterfly = [](__m128i& x, __m128i& y) QX_SSE2_INLINE_LAMBDA {
        const __m128i eh = _mm_add_epi16(x, LowThenHigh(y, _mm_srai_epi16(y, 1)));
        const __m128i fg = _mm_sub_epi16(LowThenHigh(x, _mm_srai_epi16(x, 1)), y);
        const __m128i ef = _mm_unpacklo_epi64(eh, fg), hg = _mm_unpackhi_epi64(eh, fg);
        x = _mm_add_epi16(ef, hg);
        y = _mm_shuffle_epi32(_mm_sub_epi16(ef, hg), 0x4E);
    };
    transpose(a, b);
    butterfly(a, b);
    transpose(a, b);
    butterfly(a, b);
    const __m128i r = _mm_set1_epi16(32);
    a = _mm_srai_epi16(_mm_add_epi16(a, r), 6);
    b = _mm_srai_epi16(_mm_add_epi16(b, r), 6);
}

// The residual of a 4x4 block as 16-bit lanes, [row 0 | row 1] in rows01
// and [row 2 | row 3] in rows23.
QX_SSE2_INLINE void Idct4x4Rows(const int16_t* coeffs, __m128i& rows01, __m128i& rows23) {
    const __m128i a = simd::LoadU(coeffs), b = simd::LoadU(coeffs + 8);
    const __m128i hi = _mm_set1_epi16(2047), lo = _mm_set1_epi16(-2047);
    const __m128i beyond =
        _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(a, hi), _mm_cmpgt_epi16(b, hi)),
                     _mm_or_si128(_mm_cmplt_epi16(a, lo), _mm_cmplt_epi16(b, lo)));
    if (!_mm_movemask_epi8(beyond)) [[likely]] {
        rows01 = a;
        rows23 = b;
        Idct4x4Narrow(rows01, rows23);
        return;
    }
    // Out of the standard's range: 32-bit lanes, wrapping as the portable
    // member does.
    V4 r[4];
    for (int i = 0; i < 4; ++i) r[i] = Widen(coeffs + 4 * i);
    Transpose4(r[0], r[1], r[2], r[3]);
    Butterfly4(r);
    Transpose4(r[0], r[1], r[2], r[3]);
    Butterfly4(r);
    rows01 = simd::PackLowWords(Round6(r[0]), Round6(r[1]));
    rows23 = simd::PackLowWords(Round6(r[2]), Round6(r[3]));
}

// Two rows of four samples, pitch apart, in the low eight 16-bit lanes.
QX_SSE2_INLINE __m128i TwoRows(const uint8_t* p, int32_t pitch) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(simd::Load4(p), simd::Load4(p + pitch)),
                             _mm_setzero_si128());
}

QX_SSE2_INLINE void PutTwoRows(uint8_t* p, int32_t pitch, __m128i v) {
    simd::Store4(p, v);
    simd::Store4(p + pitch, _mm_srli_si128(v, 4));
}

}  // namespace

QX_SSE2 void Idct4x4_Simd(const int16_t* coeffs, int16_t* residual) {
    __m128i rows01, rows23;
    Idct4x4Rows(coeffs, rows01, rows23);
    uint8_t* out = reinterpret_cast<uint8_t*>(residual);
    simd::Store8(out, rows01);
    simd::Store8(out + 16, _mm_unpackhi_epi64(rows01, rows01));
    simd::Store8(out + 32, rows23);
    simd::Store8(out + 48, _mm_unpackhi_epi64(rows23, rows23));
}

// The residual added to the prediction with 16-bit saturation, then
// clipped: the sum the inter reconstruction members make of the same
// residual.
QX_SSE2 void Idct4x4Recon_Simd(const int16_t* coeffs, uint8_t* samples, int32_t pitch) {
    __m128i rows01, rows23;
    const __m128i a = simd::LoadU(coeffs), b = simd::LoadU(coeffs + 8);
    const __m128i acOnly = _mm_or_si128(_mm_insert_epi16(a, 0, 0), b);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(acOnly, _mm_setzero_si128())) == 0xFFFF) {
        // The DC alone (most chroma blocks): every residual sample is its
        // rounding, which fits 16 bits.
        rows01 = rows23 = _mm_set1_epi16(int16_t((int32_t(coeffs[0]) + 32) >> 6));
    } else {
        Idct4x4Rows(coeffs, rows01, rows23);
    }
    const __m128i top = _mm_adds_epi16(TwoRows(samples, pitch), rows01);
    const __m128i bottom = _mm_adds_epi16(TwoRows(samples + 2 * pitch, pitch), rows23);
    const __m128i packed = _mm_packus_epi16(top, bottom);
    PutTwoRows(samples, pitch, packed);
    PutTwoRows(samples + 2 * pitch, pitch, _mm_srli_si128(packed, 8));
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

QX_SSE2 void ChromaDcRecon_Simd(const int16_t* dc, uint8_t* samples, int32_t pitch) {
    // (dc + 32) >> 6 as ((dc >> 1) + 16) >> 5, which no DC can overflow in
    // 16 bits.
    const __m128i halved = _mm_srai_epi16(simd::Load8(reinterpret_cast<const uint8_t*>(dc)), 1);
    const __m128i r = _mm_srai_epi16(_mm_add_epi16(halved, _mm_set1_epi16(16)), 5);
    const __m128i pairs = _mm_unpacklo_epi16(r, r);           // dc0 dc0 dc1 dc1 dc2 dc2 dc3 dc3
    const __m128i top = _mm_unpacklo_epi32(pairs, pairs);     // dc0 x 4, dc1 x 4
    const __m128i bottom = _mm_unpackhi_epi32(pairs, pairs);  // dc2 x 4, dc3 x 4
    const __m128i z = _mm_setzero_si128();
    for (int i = 0; i < 8; ++i) {
        uint8_t* row = samples + i * pitch;
        const __m128i sum =
            _mm_adds_epi16(_mm_unpacklo_epi8(simd::Load8(row), z), i < 4 ? top : bottom);
        simd::Store8(row, _mm_packus_epi16(sum, sum));
    }
}

void FillIdctSimd(H264KernelTable* t) {
    t->Idct4x4 = Idct4x4_Simd;
    t->Idct8x8 = Idct8x8_Simd;
    t->Idct4x4Recon = Idct4x4Recon_Simd;
    t->ChromaDcRecon = ChromaDcRecon_Simd;
}

}  // namespace h264

#endif
