// Reconstruction of one macroblock from the hand-off of either entropy
// decoder: dequantisation, scan placement, transforms, prediction.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/cpu_level.h"
#ifdef QX_SSE2_BASELINE
#include <emmintrin.h>
#endif

namespace h264 {
struct SliceContext;
}

namespace h264 {

// (value x scale x 2^shift + round) >> down, in 64 bits and clamped to 16
// bits: no input can overflow it, and conforming streams never reach the
// clamp.
inline int16_t DequantCoefficient(int32_t value, int32_t scale, int32_t shift, int32_t round,
                                  int32_t down) {
    const int64_t v = (int64_t{value} * (int64_t{scale} << shift) + round) >> down;
    return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Bit s set where levels[s] of a 4x4 block is not zero (compares without
// branches): the dequantiser then visits only the coefficients there are,
// instead of taking an unpredictable branch on each of 16. Without SSE2 in
// the whole build the compares fill one byte each, and one multiply gathers
// eight such bytes' low bits into one byte: byte i lands at bit 56 + i, and
// no two partial products meet, so none carries.
inline uint32_t NonZeroMask16(const int32_t* levels) {
#ifdef QX_SSE2_BASELINE
    // Where the whole build may use SSE2 (all 64-bit builds): four compares
    // and one byte mask.
    const __m128i z = _mm_setzero_si128();
    const auto* p = reinterpret_cast<const __m128i*>(levels);
    const __m128i lo = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(p), z),
                                       _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), z));
    const __m128i hi = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), z),
                                       _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), z));
    return ~uint32_t(_mm_movemask_epi8(_mm_packs_epi16(lo, hi))) & 0xFFFFu;
#else
    uint8_t flags[16];
    for (int s = 0; s < 16; ++s) flags[s] = levels[s] != 0;
    uint64_t lo, hi;
    std::memcpy(&lo, flags, 8);
    std::memcpy(&hi, flags + 8, 8);
    constexpr uint64_t kGather = 0x0102040810204080ull;
    if constexpr (std::endian::native == std::endian::little)
        return uint32_t((lo * kGather) >> 56) | uint32_t((hi * kGather) >> 56) << 8;
    uint32_t mask = 0;
    for (int s = 0; s < 16; ++s) mask |= uint32_t(flags[s]) << s;
    return mask;
#endif
}

// Residual and prediction of the current macroblock (not P_Skip, not
// I_PCM); 1 when an intra prediction mode needs neighbours that are not
// there.
uint32_t ReconstructMb(SliceContext& sl);

}  // namespace h264
