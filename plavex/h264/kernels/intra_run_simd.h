// SIMD helpers of the Intra_4x4 and Intra_8x8 members: the two- and
// three-tap filterings of an edge run in packed bytes, and the pick of a
// mode's samples from the filtered buffer (SSE2 has no byte shuffle).
#pragma once

#include "intra_sources.h"
#include "simd.h"

#ifdef QX_SSE2_BUILT

namespace h264::intra {

// (a + 2b + c + 2) >> 2 exactly, with byte averages: the first average
// rounded down by taking the parity of a + c back out.
QX_SSE2_INLINE __m128i Tap3Bytes(__m128i a, __m128i b, __m128i c) {
    const __m128i odd = _mm_and_si128(_mm_xor_si128(a, c), _mm_set1_epi8(1));
    return _mm_avg_epu8(_mm_subs_epu8(_mm_avg_epu8(a, c), odd), b);
}

// Three-tap filtering of 16 run bytes from offset `at` of `buf`.
QX_SSE2_INLINE __m128i Tap3At(const uint8_t* buf, int at) {
    return Tap3Bytes(simd::LoadU(buf + at - 1), simd::LoadU(buf + at), simd::LoadU(buf + at + 1));
}

// Fills the two filtered sections of the buffer from the first `bytes`
// (16 or 32) of the run.
template <int Bytes>
QX_SSE2_INLINE void FilterRun(uint8_t* buf) {
    for (int i = 0; i < Bytes; i += 16) {
        const uint8_t* run = buf + kRunAt + i;
        simd::StoreU(buf + kTap2At + i, _mm_avg_epu8(simd::LoadU(run), simd::LoadU(run + 1)));
        simd::StoreU(buf + kTap3At + i, Tap3At(buf, kRunAt + i));
    }
}

// The predicted samples of a mode, picked from the buffer in raster order.
template <size_t Count>
QX_SSE2_INLINE void PickSources(const uint8_t* buf, const std::array<uint8_t, Count>& sources,
                                uint8_t* pred) {
    for (size_t i = 0; i < Count; ++i) pred[i] = buf[sources[i]];
}

}  // namespace h264::intra

#endif
