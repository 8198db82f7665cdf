// SIMD boundary-strength members of the inner edges: the 24 inner segment
// strengths from the coded flags of the 16 blocks at once. Blocks are
// numbered by quadrant (block_index order), so the pairs across an edge
// lie 1, 2, 3 or 6 bytes apart in the flags.
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

// Bytes 0, 2, 4, ... 14 of v in the low eight bytes.
QX_SSE2_INLINE __m128i EvenBytes(__m128i v) {
    return _mm_packus_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), _mm_setzero_si128());
}

// Words 0, 2, 4, 6 of v in the low eight bytes.
QX_SSE2_INLINE __m128i EvenWords(__m128i v) {
    return _mm_packs_epi32(_mm_and_si128(v, _mm_set1_epi32(0xFFFF)), _mm_setzero_si128());
}

}  // namespace

QX_SSE2 void BsInnerClear_Simd(uint8_t* strengths) {
    StoreU(strengths + kBsInnerV4, _mm_setzero_si128());
    Store8(strengths + kBsInnerH8, _mm_setzero_si128());
}

QX_SSE2 void BsInnerFromCoeffs_Simd(const uint8_t* codedFlags, uint8_t* strengths) {
    const __m128i zero = _mm_setzero_si128();
    // 2 for a block with coefficients, else 0.
    const __m128i f = _mm_andnot_si128(_mm_cmpeq_epi8(LoadU(codedFlags), zero), _mm_set1_epi8(2));
    const __m128i g1 = _mm_or_si128(f, _mm_srli_si128(f, 1));
    const __m128i g2 = _mm_or_si128(f, _mm_srli_si128(f, 2));
    const __m128i g3 = _mm_or_si128(f, _mm_srli_si128(f, 3));
    const __m128i g6 = _mm_or_si128(f, _mm_srli_si128(f, 6));
    // x = 4: pairs at 0, 2, 8, 10; x = 12: at 4, 6, 12, 14 (one apart).
    const __m128i v4v12 = _mm_shufflelo_epi16(EvenBytes(g1), _MM_SHUFFLE(3, 1, 2, 0));
    // x = 8: pairs at 1, 3, 9, 11 (three apart).
    const __m128i v8 =
        _mm_shufflelo_epi16(EvenBytes(_mm_srli_si128(g3, 1)), _MM_SHUFFLE(3, 1, 2, 0));
    // y = 4: pairs at 0, 1, 4, 5; y = 12: at 8, 9, 12, 13 (two apart).
    const __m128i h4h12 = EvenWords(g2);
    // y = 8: pairs at 2, 3, 6, 7 (six apart).
    const __m128i h8 = EvenWords(_mm_srli_si128(g6, 2));
    const __m128i first = _mm_unpacklo_epi64(_mm_unpacklo_epi32(v4v12, v8),
                                             _mm_unpacklo_epi32(_mm_srli_si128(v4v12, 4), h4h12));
    StoreU(strengths + kBsInnerV4, first);
    Store8(strengths + kBsInnerH8, _mm_unpacklo_epi32(h8, _mm_srli_si128(h4h12, 4)));
}

void FillBsSimd(H264KernelTable* t) {
    t->BsInnerClear = BsInnerClear_Simd;
    t->BsInnerFromCoeffs = BsInnerFromCoeffs_Simd;
}

}  // namespace h264

#endif
