// SIMD chroma motion compensation: the bilinear eighth-sample filter on
// 16-bit lanes, a row of a block at a time, Cb and Cr in one call (4-wide
// blocks: both in one register).
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

enum ChromaKind { kCopy = 0, kHor = 1, kVer = 2, kHorVer = 3 };

// Samples of one row of both planes in 16-bit lanes: eight of the Cb
// plane, or four of Cb beside four of Cr, so that a 4-wide block takes
// both planes in one pass.
template <int W>
QX_SSE2_INLINE __m128i Row(const uint8_t* u, const uint8_t* v) {
    if constexpr (W == 8) return Load8W(u);
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(Load4(u), Load4(v)), _mm_setzero_si128());
}

template <int W>
QX_SSE2_INLINE void Put(uint8_t* u, uint8_t* v, __m128i x) {
    const __m128i b = _mm_packus_epi16(x, x);
    if constexpr (W == 8) {
        Store8(u, b);
    } else {
        Store4(u, b);
        Store4(v, _mm_srli_si128(b, 4));
    }
}

// Weighted sum of two rows of samples.
QX_SSE2_INLINE __m128i Mix(__m128i a, __m128i wa, __m128i b, __m128i wb) {
    return _mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb));
}

// One pass over the block: eight columns of one plane (u; v unused), or
// four columns of both.
template <int W, int H, int Kind>
QX_SSE2_INLINE void Pass(const uint8_t* u, const uint8_t* v, uint8_t* uOut, uint8_t* vOut,
                         int32_t pitch, int32_t fx, int32_t fy) {
    const __m128i wx0 = _mm_set1_epi16(int16_t(8 - fx)), wx1 = _mm_set1_epi16(int16_t(fx));
    const __m128i wy0 = _mm_set1_epi16(int16_t(8 - fy)), wy1 = _mm_set1_epi16(int16_t(fy));
    const __m128i four = _mm_set1_epi16(4), r32 = _mm_set1_epi16(32);
    // The horizontally weighted row (unshifted) for the both-fractions case.
    const auto hor = [&](int32_t at) QX_SSE2_INLINE_LAMBDA {
        return Mix(Row<W>(u + at, v + at), wx0, Row<W>(u + at + 1, v + at + 1), wx1);
    };
    __m128i above = Kind == kHorVer ? hor(0) : _mm_setzero_si128();
    for (int32_t r = 0; r < H; ++r) {
        const int32_t at = r * pitch;
        __m128i x;
        if constexpr (Kind == kCopy) {
            x = Row<W>(u + at, v + at);
        } else if constexpr (Kind == kHor) {
            x = _mm_srai_epi16(_mm_add_epi16(hor(at), four), 3);
        } else if constexpr (Kind == kVer) {
            x = _mm_srai_epi16(_mm_add_epi16(Mix(Row<W>(u + at, v + at), wy0,
                                                 Row<W>(u + at + pitch, v + at + pitch), wy1),
                                             four),
                               3);
        } else {
            const __m128i below = hor(at + pitch);
            x = _mm_srai_epi16(_mm_add_epi16(Mix(above, wy0, below, wy1), r32), 6);
            above = below;
        }
        Put<W>(uOut + 8 * r, vOut + 8 * r, x);
    }
}

template <int W, int H, int Kind>
QX_SSE2 void ChromaMc(McBlockJob* job) {
    const int32_t pitch = job->chromaPitch;
    const int32_t fx = job->chromaFractionX, fy = job->chromaFractionY;
    if constexpr (W == 4) {
        Pass<W, H, Kind>(job->uSource, job->vSource, job->uTarget, job->vTarget, pitch, fx, fy);
    } else {
        // Eight columns read and write one plane; the second plane's
        // pointers are unused but still offset, so they name the same one.
        Pass<W, H, Kind>(job->uSource, job->uSource, job->uTarget, job->uTarget, pitch, fx, fy);
        Pass<W, H, Kind>(job->vSource, job->vSource, job->vTarget, job->vTarget, pitch, fx, fy);
    }
}

constexpr McFn kChromaMc4x2[4] = {ChromaMc<4, 2, kCopy>, ChromaMc<4, 2, kHor>, ChromaMc<4, 2, kVer>,
                                  ChromaMc<4, 2, kHorVer>};
constexpr McFn kChromaMc8x4[4] = {ChromaMc<8, 4, kCopy>, ChromaMc<8, 4, kHor>, ChromaMc<8, 4, kVer>,
                                  ChromaMc<8, 4, kHorVer>};

}  // namespace

void FillChromaMcSimd(H264KernelTable* t) {
    t->ChromaMc4x2Table = kChromaMc4x2;
    t->ChromaMc8x4Table = kChromaMc8x4;
}

}  // namespace h264

#endif
