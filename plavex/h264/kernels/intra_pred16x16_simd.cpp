// SIMD Intra_16x16 members: the prediction a row of 16 samples at a time,
// the residual added with the portable members' 16-bit wrap.
#include "intra_directional.h"
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

// Prediction row y (samples 0..7 in lo, 8..15 in hi) plus the residual,
// into the work area's quadrant layout.
QX_SSE2_INLINE void StoreRow(LumaWorkArea* w, const int16_t* residual, int32_t y, __m128i lo,
                             __m128i hi) {
    // SSE2 versions of the four Intra_16x16 kernels, built only when QX_SSE2_BUILT is defined.
    // Each kernel forms a row as two vectors of eight 16-bit lanes, and StoreRow adds the residual
    // and writes the row. The samples are four 8x8 quadrants of 64 with stride 8, so row y's left
    // half starts at 128 * (y >> 3) + 8 * (y & 7) and its right half 64 later: y = 9 gives 136 and
    // 200.
    const int32_t base = 128 * (y >> 3) + 8 * (y & 7);
    // The 16-bit add wraps like the portable int16_t cast.
    const __m128i l = _mm_add_epi16(lo, LoadU(residual + base));
    const __m128i h = _mm_add_epi16(hi, LoadU(residual + base + 64));
    // Saturating pack clamps each lane to 0..255 in place of Clip1.
    const __m128i b = _mm_packus_epi16(l, h);
    Store8(w->samples + base, b);
    // The high eight bytes, moved down, are samples 8..15 of the row.
    Store8(w->samples + base + 64, _mm_unpackhi_epi64(b, b));
}

QX_SSE2_INLINE void StoreFlat(LumaWorkArea* w, const int16_t* residual, __m128i lo, __m128i hi) {
    for (int32_t y = 0; y < 16; ++y) StoreRow(w, residual, y, lo, hi);
}

}  // namespace

QX_SSE2 void IntraPred16x16_Vertical_Simd(LumaWorkArea* w, const int16_t* residual) {
    // Every row predicts the same, so one pair of vectors serves all 16 rows.
    StoreFlat(w, residual, Load8W(w->top), Load8W(w->top + 8));
}

QX_SSE2 void IntraPred16x16_Horizontal_Simd(LumaWorkArea* w, const int16_t* residual) {
    for (int32_t y = 0; y < 16; ++y) {
        const __m128i v = _mm_set1_epi16(w->left[y]);
        StoreRow(w, residual, y, v, v);
    }
}

QX_SSE2 void IntraPred16x16_Dc_Simd(LumaWorkArea* w, const int16_t* residual) {
    const __m128i zero = _mm_setzero_si128();
    const auto sum16 = [zero](const uint8_t* p) QX_SSE2_INLINE_LAMBDA {
        // Summing absolute differences against zero adds each eight-byte half into its own 64-bit
        // lane, and adding both lanes gives the total of all 16 samples.
        const __m128i s = _mm_sad_epu8(LoadU(p), zero);
        return _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(s, s));
    };
    const int32_t dc = intra::Dc16x16(w, sum16(w->left), sum16(w->top));
    const __m128i v = _mm_set1_epi16(int16_t(dc));
    StoreFlat(w, residual, v, v);
}

QX_SSE2 void IntraPred16x16_Plane_Simd(LumaWorkArea* w, const int16_t* residual) {
    const auto top = [w](int x) { return x < 0 ? int32_t(w->corner) : int32_t(w->top[x]); };
    const auto left = [w](int y) { return y < 0 ? int32_t(w->corner) : int32_t(w->left[y]); };
    int32_t h = 0, v = 0;
    for (int32_t i = 0; i < 8; ++i) {
        h += (i + 1) * (top(8 + i) - top(6 - i));
        v += (i + 1) * (left(8 + i) - left(6 - i));
    }
    const int32_t a = 16 * (w->left[15] + w->top[15]);
    const int32_t b = (5 * h + 32) >> 6, c = (5 * v + 32) >> 6;
    const __m128i bx = _mm_set1_epi16(int16_t(b));
    // Lanes hold b * (x - 7) for x = 0..7 here and for x = 8..15 in stepHi, so each row only adds
    // its own base.
    const __m128i stepLo = _mm_mullo_epi16(bx, _mm_setr_epi16(-7, -6, -5, -4, -3, -2, -1, 0));
    const __m128i stepHi = _mm_mullo_epi16(bx, _mm_setr_epi16(1, 2, 3, 4, 5, 6, 7, 8));
    const __m128i zero = _mm_setzero_si128(), max = _mm_set1_epi16(255);
    for (int32_t y = 0; y < 16; ++y) {
        // a + c * (y - 7) + 16 is shared by all 16 samples of the row; each lane is then shifted
        // by 5 and clamped to 0..255 with max and min.
        const __m128i base = _mm_set1_epi16(int16_t(a + c * (y - 7) + 16));
        const __m128i lo = _mm_srai_epi16(_mm_add_epi16(base, stepLo), 5);
        const __m128i hi = _mm_srai_epi16(_mm_add_epi16(base, stepHi), 5);
        StoreRow(w, residual, y, _mm_min_epi16(_mm_max_epi16(lo, zero), max),
                 _mm_min_epi16(_mm_max_epi16(hi, zero), max));
    }
}

namespace {

constexpr IntraPred16x16Fn kIntra16x16[4] = {IntraPred16x16_Vertical_Simd,
                                             IntraPred16x16_Horizontal_Simd, IntraPred16x16_Dc_Simd,
                                             IntraPred16x16_Plane_Simd};

}  // namespace

// Installs the SSE2 kernels in the portable table's order: vertical, horizontal, DC, plane.
void FillIntraSimd(H264KernelTable* t) {
    t->IntraPred16x16Table = kIntra16x16;
}

}  // namespace h264

#endif
