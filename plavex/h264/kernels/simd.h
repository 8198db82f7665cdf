// The one convention of the SIMD set: SSE2 intrinsics on XMM registers only
// (no MMX, so no EMMS is ever owed), built and chosen by the tree's SSE2
// switch (platform/cpu_level.h).
#pragma once

#include "platform/cpu_level.h"

#ifdef QX_SSE2_BUILT
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace h264::simd {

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
QX_SSE2_INLINE __m128i Load4(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
QX_SSE2_INLINE void Store4(uint8_t* p, __m128i v) {
    const int32_t w = _mm_cvtsi128_si32(v);
    std::memcpy(p, &w, 4);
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
// Low byte of each 16-bit lane, packed: the wrap of a C cast to uint8_t.
QX_SSE2_INLINE __m128i PackLowBytes(__m128i a, __m128i b) {
    const __m128i m = _mm_set1_epi16(0xFF);
    return _mm_packus_epi16(_mm_and_si128(a, m), _mm_and_si128(b, m));
}
// Low 16 bits of each 32-bit lane, packed: the wrap of a C cast to int16_t.
QX_SSE2_INLINE __m128i PackLowWords(__m128i a, __m128i b) {
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                           _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}

}  // namespace h264::simd
#endif
