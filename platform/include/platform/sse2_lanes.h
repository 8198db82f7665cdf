// Loads, stores and lane helpers of the SSE2 members (the decoder's kernel
// set, the field deinterlacer, the pixel converters), built under the
// tree's SSE2 switch. XMM registers only: no MMX state, so no EMMS is owed.
#pragma once

#include "platform/cpu_level.h"

#ifdef QX_SSE2_BUILT
#include <emmintrin.h>

#include <cstdint>

namespace plat {

QX_SSE2_INLINE __m128i Load8(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
// Eight bytes widened to eight 16-bit lanes.
QX_SSE2_INLINE __m128i Load8W(const uint8_t* p) {
    return _mm_unpacklo_epi8(Load8(p), _mm_setzero_si128());
}
QX_SSE2_INLINE void Store8(uint8_t* p, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}
QX_SSE2_INLINE __m128i LoadU(const void* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
QX_SSE2_INLINE void StoreU(void* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
QX_SSE2_INLINE __m128i Abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}
QX_SSE2_INLINE __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
// Swaps the two 16-bit lanes of every pair.
QX_SSE2_INLINE __m128i SwapPairs(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)),
                               _MM_SHUFFLE(2, 3, 0, 1));
}
// The even 16-bit lane of every pair in both of its lanes.
QX_SSE2_INLINE __m128i DupEven(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 2, 0, 0)),
                               _MM_SHUFFLE(2, 2, 0, 0));
}

}  // namespace plat

#endif
