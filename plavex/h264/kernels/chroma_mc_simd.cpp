// SIMD chroma motion compensation: the bilinear eighth-sample filter on
// 16-bit lanes, a row of a block at a time, Cb and Cr in one call.
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_H264_SIMD

namespace h264 {

namespace {

using namespace simd;

enum ChromaKind { kCopy = 0, kHor = 1, kVer = 2, kHorVer = 3 };

template <int W>
QX_SSE2_INLINE __m128i Row(const uint8_t* p) {
    if constexpr (W == 8) return Load8W(p);
    return _mm_unpacklo_epi8(Load4(p), _mm_setzero_si128());
}

template <int W>
QX_SSE2_INLINE void Put(uint8_t* p, __m128i v) {
    const __m128i b = _mm_packus_epi16(v, v);
    if constexpr (W == 8)
        Store8(p, b);
    else
        Store4(p, b);
}

// Weighted sum of two rows of samples, rounded and shifted.
QX_SSE2_INLINE __m128i Mix(__m128i a, __m128i wa, __m128i b, __m128i wb) {
    return _mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb));
}

template <int W, int H, int Kind>
QX_SSE2_INLINE void Plane(const uint8_t* s, uint8_t* dst, int32_t pitch, int32_t fx, int32_t fy) {
    const __m128i wx0 = _mm_set1_epi16(int16_t(8 - fx)), wx1 = _mm_set1_epi16(int16_t(fx));
    const __m128i wy0 = _mm_set1_epi16(int16_t(8 - fy)), wy1 = _mm_set1_epi16(int16_t(fy));
    const __m128i four = _mm_set1_epi16(4), r32 = _mm_set1_epi16(32);
    // The horizontally weighted row (unshifted) for the both-fractions case.
    const auto hor = [&](const uint8_t* p) QX_SSE2_INLINE_LAMBDA {
        return Mix(Row<W>(p), wx0, Row<W>(p + 1), wx1);
    };
    __m128i above = Kind == kHorVer ? hor(s) : _mm_setzero_si128();
    for (int32_t r = 0; r < H; ++r) {
        const uint8_t* p = s + r * pitch;
        __m128i v;
        if constexpr (Kind == kCopy) {
            v = Row<W>(p);
        } else if constexpr (Kind == kHor) {
            v = _mm_srai_epi16(_mm_add_epi16(Mix(Row<W>(p), wx0, Row<W>(p + 1), wx1), four), 3);
        } else if constexpr (Kind == kVer) {
            v = _mm_srai_epi16(_mm_add_epi16(Mix(Row<W>(p), wy0, Row<W>(p + pitch), wy1), four),
                               3);
        } else {
            const __m128i below = hor(p + pitch);
            v = _mm_srai_epi16(_mm_add_epi16(Mix(above, wy0, below, wy1), r32), 6);
            above = below;
        }
        Put<W>(dst + 8 * r, v);
    }
}

template <int W, int H, int Kind>
QX_SSE2 void ChromaMc(McBlockJob* job) {
    const int32_t pitch = job->chromaPitch;
    const int32_t fx = job->chromaFractionX, fy = job->chromaFractionY;
    Plane<W, H, Kind>(job->uSource, job->uTarget, pitch, fx, fy);
    Plane<W, H, Kind>(job->vSource, job->vTarget, pitch, fx, fy);
}

constexpr McFn kChromaMc4x2[4] = {ChromaMc<4, 2, kCopy>, ChromaMc<4, 2, kHor>,
                                  ChromaMc<4, 2, kVer>, ChromaMc<4, 2, kHorVer>};
constexpr McFn kChromaMc8x4[4] = {ChromaMc<8, 4, kCopy>, ChromaMc<8, 4, kHor>,
                                  ChromaMc<8, 4, kVer>, ChromaMc<8, 4, kHorVer>};

}  // namespace

void FillChromaMcSimd(H264KernelTable* t) {
    t->ChromaMc4x2Table = kChromaMc4x2;
    t->ChromaMc8x4Table = kChromaMc8x4;
}

}  // namespace h264

#endif
