// The one convention of the SIMD set: SSE2 intrinsics on XMM registers only
// (no MMX, so no EMMS is ever owed), built and chosen by the tree's SSE2
// switch (platform/cpu_level.h).
#pragma once

#include "platform/cpu_level.h"
#include "platform/sse2_lanes.h"

#ifdef QX_SSE2_BUILT
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace h264::simd {

using plat::Abs16;
using plat::DupEven;
using plat::Load8;
using plat::Load8W;
using plat::LoadU;
using plat::Select;
using plat::Store8;
using plat::StoreU;
using plat::SwapPairs;

QX_SSE2_INLINE __m128i Load4(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
QX_SSE2_INLINE void Store4(uint8_t* p, __m128i v) {
    const int32_t w = _mm_cvtsi128_si32(v);
    std::memcpy(p, &w, 4);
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
