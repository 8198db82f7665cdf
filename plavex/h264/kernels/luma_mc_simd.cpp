// SIMD luma motion compensation: the six-tap filter on eight columns at a
// time. The area is first copied into a local block so that the filters may
// read whole rows; the horizontal half samples of the centre positions are
// computed once per row and filtered vertically in 32-bit lanes.
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_H264_SIMD

namespace h264 {

namespace {

using namespace simd;

constexpr int32_t kPitch = 32;

QX_SSE2_INLINE __m128i Tap(__m128i e, __m128i f, __m128i g, __m128i h, __m128i i, __m128i j) {
    const __m128i gh = _mm_add_epi16(g, h), fi = _mm_add_epi16(f, i);
    const __m128i twenty = _mm_add_epi16(_mm_slli_epi16(gh, 4), _mm_slli_epi16(gh, 2));
    const __m128i five = _mm_add_epi16(_mm_slli_epi16(fi, 2), fi);
    return _mm_add_epi16(_mm_sub_epi16(_mm_add_epi16(e, j), five), twenty);
}

QX_SSE2_INLINE __m128i Clip255(__m128i v) {
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
}

QX_SSE2_INLINE __m128i Half(__m128i sum) {
    return Clip255(_mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(16)), 5));
}

// g addresses the full sample of (row 0, column 0), in the local copy or,
// for the positions without horizontal taps, in the source itself; reads
// from the source take exactly `width` samples.
struct Block {
    const uint8_t* g;
    int32_t pitch;
    int32_t width;  // 8, or 4 for exact reads of 4-wide blocks
    QX_SSE2_INLINE __m128i At(int32_t r, int32_t c) const {
        const uint8_t* p = g + r * pitch + c;
        return width == 8 ? Load8W(p) : _mm_unpacklo_epi8(Load4(p), _mm_setzero_si128());
    }
    QX_SSE2_INLINE __m128i B1(int32_t r) const {
        return Tap(At(r, -2), At(r, -1), At(r, 0), At(r, 1), At(r, 2), At(r, 3));
    }
    QX_SSE2_INLINE __m128i H(int32_t r, int32_t c) const {
        return Half(
            Tap(At(r - 2, c), At(r - 1, c), At(r, c), At(r + 1, c), At(r + 2, c), At(r + 3, c)));
    }
    QX_SSE2_INLINE __m128i B(int32_t r) const { return Half(B1(r)); }
};

// Centre half sample of row r from the unrounded horizontal half samples of
// rows r - 2 .. r + 3 (b[0..5]), with 32-bit sums.
QX_SSE2_INLINE __m128i Centre(const __m128i* b) {
    const __m128i k01 = _mm_setr_epi16(1, -5, 1, -5, 1, -5, 1, -5);
    const __m128i k23 = _mm_set1_epi16(20);
    const __m128i k45 = _mm_setr_epi16(-5, 1, -5, 1, -5, 1, -5, 1);
    const __m128i lo =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(b[0], b[1]), k01),
                                    _mm_madd_epi16(_mm_unpacklo_epi16(b[2], b[3]), k23)),
                      _mm_madd_epi16(_mm_unpacklo_epi16(b[4], b[5]), k45));
    const __m128i hi =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(b[0], b[1]), k01),
                                    _mm_madd_epi16(_mm_unpackhi_epi16(b[2], b[3]), k23)),
                      _mm_madd_epi16(_mm_unpackhi_epi16(b[4], b[5]), k45));
    const __m128i r = _mm_set1_epi32(512);
    return Clip255(_mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, r), 10),
                                   _mm_srai_epi32(_mm_add_epi32(hi, r), 10)));
}

QX_SSE2_INLINE __m128i Avg(__m128i a, __m128i b) {
    return _mm_avg_epu16(a, b);
}

template <int XF, int YF>
QX_SSE2_INLINE __m128i Row(const Block& a, const __m128i* b1, int32_t r) {
    constexpr int kEntry = 4 * XF + YF;
    if constexpr (kEntry == 0) return a.At(r, 0);
    if constexpr (kEntry == 1) return Avg(a.At(r, 0), a.H(r, 0));
    if constexpr (kEntry == 2) return a.H(r, 0);
    if constexpr (kEntry == 3) return Avg(a.At(r + 1, 0), a.H(r, 0));
    if constexpr (kEntry == 4) return Avg(a.At(r, 0), a.B(r));
    if constexpr (kEntry == 5) return Avg(a.B(r), a.H(r, 0));
    if constexpr (kEntry == 6) return Avg(a.H(r, 0), Centre(b1 + r));
    if constexpr (kEntry == 7) return Avg(a.H(r, 0), a.B(r + 1));
    if constexpr (kEntry == 8) return a.B(r);
    if constexpr (kEntry == 9) return Avg(Half(b1[r + 2]), Centre(b1 + r));
    if constexpr (kEntry == 10) return Centre(b1 + r);
    if constexpr (kEntry == 11) return Avg(Centre(b1 + r), Half(b1[r + 3]));
    if constexpr (kEntry == 12) return Avg(a.At(r, 1), a.B(r));
    if constexpr (kEntry == 13) return Avg(a.B(r), a.H(r, 1));
    if constexpr (kEntry == 14) return Avg(Centre(b1 + r), a.H(r, 1));
    if constexpr (kEntry == 15) return Avg(a.H(r, 1), a.B(r + 1));
    return _mm_setzero_si128();
}

template <int W, int H, int XF, int YF>
QX_SSE2 void LumaMc(McBlockJob* job) {
    constexpr int32_t kCols = W + (XF ? 5 : 0), kRows = H + (YF ? 5 : 0);
    constexpr int kEntry = 4 * XF + YF;
    constexpr bool kCentre =
        kEntry == 6 || kEntry == 9 || kEntry == 10 || kEntry == 11 || kEntry == 14;
    const int32_t pitch = job->lumaPitch;
    alignas(16) uint8_t local[XF ? (H + 5) * kPitch : 1];
    Block a{job->lumaSource + (YF ? 2 * pitch : 0), pitch, W};
    if constexpr (XF != 0) {
        uint8_t* origin = local + (YF ? 0 : 2 * kPitch);
        for (int32_t r = 0; r < kRows; ++r)
            std::memcpy(origin + r * kPitch, job->lumaSource + r * pitch, kCols);
        a = Block{local + 2 * kPitch + 2, kPitch, 8};
    }
    __m128i b1[kCentre ? H + 5 : 1];
    if constexpr (kCentre)
        for (int32_t r = 0; r < H + 5; ++r) b1[r] = a.B1(r - 2);
    for (int32_t r = 0; r < H; ++r) {
        uint8_t* out = job->lumaTarget + (r < 8 ? 8 * r : 128 + 8 * (r - 8));
        const __m128i v = _mm_packus_epi16(Row<XF, YF>(a, b1, r), _mm_setzero_si128());
        if constexpr (W == 8)
            Store8(out, v);
        else
            Store4(out, v);
    }
}

template <int W, int H>
struct Members {
    static constexpr McFn table[16] = {
        LumaMc<W, H, 0, 0>, LumaMc<W, H, 0, 1>, LumaMc<W, H, 0, 2>, LumaMc<W, H, 0, 3>,
        LumaMc<W, H, 1, 0>, LumaMc<W, H, 1, 1>, LumaMc<W, H, 1, 2>, LumaMc<W, H, 1, 3>,
        LumaMc<W, H, 2, 0>, LumaMc<W, H, 2, 1>, LumaMc<W, H, 2, 2>, LumaMc<W, H, 2, 3>,
        LumaMc<W, H, 3, 0>, LumaMc<W, H, 3, 1>, LumaMc<W, H, 3, 2>, LumaMc<W, H, 3, 3>};
};

}  // namespace

void FillLumaMcSimd(H264KernelTable* t) {
    t->LumaMc4x4Table = Members<4, 4>::table;
    t->LumaMc4x8Table = Members<4, 8>::table;
    t->LumaMc8x16Table = Members<8, 16>::table;
}

}  // namespace h264

#endif
