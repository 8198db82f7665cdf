// SIMD block moves of the loop filter: the 8x8 byte transposes, the row
// loads and stores across a horizontal edge and the macroblock stores.
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

// r[0..7]: eight rows of 8 bytes in the low halves; on return r[k] holds
// column k in its low half.
QX_SSE2_INLINE void Transpose8x8Bytes(__m128i* r) {
    // Three interleave rounds, on bytes, then words, then dwords. Afterwards each c register holds
    // two columns: column 2j in its low half and column 2j + 1 in its high half.
    const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
    const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
    const __m128i c0 = _mm_unpacklo_epi32(b0, b2), c1 = _mm_unpackhi_epi32(b0, b2);
    const __m128i c2 = _mm_unpacklo_epi32(b1, b3), c3 = _mm_unpackhi_epi32(b1, b3);
    r[0] = c0;
    // unpackhi_epi64 copies the high half down, so every r[k] keeps its column in the low 8 bytes,
    // as Store8 expects.
    r[1] = _mm_unpackhi_epi64(c0, c0);
    r[2] = c1;
    r[3] = _mm_unpackhi_epi64(c1, c1);
    r[4] = c2;
    r[5] = _mm_unpackhi_epi64(c2, c2);
    r[6] = c3;
    r[7] = _mm_unpackhi_epi64(c3, c3);
}

}  // namespace

QX_SSE2 void DeblockTranspose8x8_Simd(uint8_t* block) {
    __m128i r[8];
    for (int i = 0; i < 8; ++i) r[i] = Load8(block + 8 * i);
    Transpose8x8Bytes(r);
    for (int i = 0; i < 8; ++i) Store8(block + 8 * i, r[i]);
}

// The dword interleave puts the four left bytes before the four right bytes in each row. After the
// transpose, block row k is therefore left column k for k < 4 and right column k − 4 otherwise,
// the same layout as the portable member.
QX_SSE2 void DeblockLoadCols8x8_Simd(uint8_t* left, uint8_t* right, uint8_t* block, int32_t pitch) {
    __m128i r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = _mm_unpacklo_epi32(Load4(left + i * pitch), Load4(right + i * pitch));
    Transpose8x8Bytes(r);
    for (int i = 0; i < 8; ++i) Store8(block + 8 * i, r[i]);
}

QX_SSE2 void DeblockStoreCols8x8_Simd(uint8_t* left, uint8_t* right, uint8_t* block,
                                      int32_t pitch) {
    __m128i r[8];
    for (int i = 0; i < 8; ++i) r[i] = Load8(block + 8 * i);
    // Transposing back makes r[i] picture row i: bytes 0..3 belong to left, and the 32-bit shift
    // moves bytes 4..7 down for right.
    Transpose8x8Bytes(r);
    for (int i = 0; i < 8; ++i) {
        Store4(left + i * pitch, r[i]);
        Store4(right + i * pitch, _mm_srli_epi64(r[i], 32));
    }
}

QX_SSE2 void DeblockLoadRows2x8_Simd(uint8_t* dst, const uint8_t* src, int32_t pitch) {
    // One 16-byte store with src's row in the low half and src + pitch's row in the high half.
    StoreU(dst, _mm_unpacklo_epi64(Load8(src), Load8(src + pitch)));
}

QX_SSE2 void DeblockStoreRow8_Simd(const uint8_t* src, uint8_t* dst) {
    Store8(dst, Load8(src));
}

// Two picture rows of 16 make two rows of each 8-wide block: one 16-byte
// store per block and pair of rows.
QX_SSE2 void DeblockLoadRows4x16_Simd(uint8_t* left, uint8_t* right, const uint8_t* src,
                                      int32_t pitch) {
    // Works two picture rows per step. The low 64-bit halves of a and b are block rows r and r + 1
    // of left; the high halves are the same rows of right.
    for (int r = 0; r < 4; r += 2) {
        const __m128i a = LoadU(src + r * pitch), b = LoadU(src + (r + 1) * pitch);
        StoreU(left + 8 * r, _mm_unpacklo_epi64(a, b));
        StoreU(right + 8 * r, _mm_unpackhi_epi64(a, b));
    }
}

QX_SSE2 void DeblockStoreRows3x16_Simd(const uint8_t* left, const uint8_t* right, uint8_t* dst,
                                       int32_t pitch) {
    // Each 16-byte load covers block rows 0 and 1, so pairing the halves rebuilds picture rows 0
    // and 1; row 2 needs its own 8-byte loads at offset 16.
    const __m128i l = LoadU(left), r = LoadU(right);
    StoreU(dst, _mm_unpacklo_epi64(l, r));
    StoreU(dst + pitch, _mm_unpackhi_epi64(l, r));
    StoreU(dst + 2 * pitch, _mm_unpacklo_epi64(Load8(left + 16), Load8(right + 16)));
}

QX_SSE2 void StoreLumaMb_Simd(uint8_t* dst, const uint8_t* work, int32_t pitch) {
    for (int y = 0; y < 16; ++y) {
        const uint8_t* row = work + 128 * (y >> 3) + 8 * (y & 7);
        // Uses the same quadrant layout as StoreLumaMb_C, writing each picture row with a single
        // 16-byte store.
        StoreU(dst + y * pitch, _mm_unpacklo_epi64(Load8(row), Load8(row + 64)));
    }
}

QX_SSE2 void StoreChromaMb_Simd(uint8_t* dstU, uint8_t* dstV, const uint8_t* workU,
                                const uint8_t* workV, int32_t pitch) {
    for (int y = 0; y < 8; ++y) {
        Store8(dstU + y * pitch, Load8(workU + 8 * y));
        Store8(dstV + y * pitch, Load8(workV + 8 * y));
    }
}

// Sets the filter, edge and macroblock members first, then the block moves; any table member not
// assigned on this path keeps whatever value t already held.
void FillDeblockSimd(H264KernelTable* t) {
    FillDeblockFiltersSimd(t);
    FillDeblockEdgesSimd(t);
    FillDeblockMbSimd(t);
    t->DeblockTranspose8x8 = DeblockTranspose8x8_Simd;
    t->DeblockLoadCols8x8 = DeblockLoadCols8x8_Simd;
    t->DeblockStoreCols8x8 = DeblockStoreCols8x8_Simd;
    t->DeblockLoadRows2x8 = DeblockLoadRows2x8_Simd;
    t->DeblockStoreRow8 = DeblockStoreRow8_Simd;
    t->DeblockLoadRows4x16 = DeblockLoadRows4x16_Simd;
    t->DeblockStoreRows3x16 = DeblockStoreRows3x16_Simd;
    t->StoreLumaMb = StoreLumaMb_Simd;
    t->StoreChromaMb = StoreChromaMb_Simd;
}

}  // namespace h264

#endif
