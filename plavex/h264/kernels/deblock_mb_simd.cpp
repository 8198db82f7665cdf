// SIMD whole-macroblock members of the loop filter: the macroblock comes
// from the work area into registers, its vertical edges are filtered on
// one transposition of its rows (and of the left neighbour's last four
// columns), its horizontal edges on the rows, and it goes into the picture
// once. Every sample is loaded and stored at the width it was last stored
// at, so no load waits for a narrower store to drain.
#include "deblock_lanes_simd.h"
#include "portable_set.h"
#include "simd_set.h"

#ifdef QX_H264_SIMD

namespace h264 {

namespace {

using namespace simd;

// r[k] byte c becomes r[c] byte k: four rounds of interleaving the lower
// and upper eight registers, each a rotation of the register and byte
// indices' bits by one.
QX_SSE2_INLINE void Transpose16x16Bytes(__m128i* r) {
    for (int round = 0; round < 4; ++round) {
        __m128i t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = _mm_unpacklo_epi8(r[i], r[i + 8]);
            t[2 * i + 1] = _mm_unpackhi_epi8(r[i], r[i + 8]);
        }
        for (int i = 0; i < 16; ++i) r[i] = t[i];
    }
}

// s[0..7]: p3..q3 of sixteen lines, one a byte lane.
QX_SSE2_INLINE void LumaByteLanes(__m128i* s, const DeblockEdge& e) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo[8], hi[8];
    for (int k = 0; k < 8; ++k) {
        lo[k] = _mm_unpacklo_epi8(s[k], zero);
        hi[k] = _mm_unpackhi_epi8(s[k], zero);
    }
    LumaLines(lo, hi, &e);
    for (int k = 1; k < 7; ++k) s[k] = _mm_packus_epi16(lo[k], hi[k]);
}

// s[0..3]: p1..q1 of the lines, Cb in the low eight byte lanes, Cr in the
// high ones.
QX_SSE2_INLINE void ChromaByteLanes(__m128i* s, const DeblockEdge& e) {
    const __m128i zero = _mm_setzero_si128();
    __m128i u[4], v[4];
    for (int k = 0; k < 4; ++k) {
        u[k] = _mm_unpacklo_epi8(s[k], zero);
        v[k] = _mm_unpackhi_epi8(s[k], zero);
    }
    ChromaLines(u, v, e);
    for (int k = 1; k < 3; ++k) s[k] = _mm_packus_epi16(u[k], v[k]);
}

// The four columns left of x of sixteen rows (rows 8..15 at second), as
// four registers of lines; and back.
QX_SSE2_INLINE void LoadLeftColumns(const uint8_t* first, const uint8_t* second, int32_t pitch,
                                    __m128i* cols) {
    __m128i a[8], b[4];
    for (int j = 0; j < 4; ++j) {
        a[j] = _mm_unpacklo_epi8(Load4(first + 2 * j * pitch - 4),
                                 Load4(first + (2 * j + 1) * pitch - 4));
        a[4 + j] = _mm_unpacklo_epi8(Load4(second + 2 * j * pitch - 4),
                                     Load4(second + (2 * j + 1) * pitch - 4));
    }
    // b[j]: rows 4j..4j+3 of column c in dword c.
    for (int j = 0; j < 4; ++j) b[j] = _mm_unpacklo_epi16(a[2 * j], a[2 * j + 1]);
    const __m128i c0 = _mm_unpacklo_epi32(b[0], b[1]), c1 = _mm_unpackhi_epi32(b[0], b[1]);
    const __m128i c2 = _mm_unpacklo_epi32(b[2], b[3]), c3 = _mm_unpackhi_epi32(b[2], b[3]);
    cols[0] = _mm_unpacklo_epi64(c0, c2);
    cols[1] = _mm_unpackhi_epi64(c0, c2);
    cols[2] = _mm_unpacklo_epi64(c1, c3);
    cols[3] = _mm_unpackhi_epi64(c1, c3);
}

QX_SSE2_INLINE void StoreLeftColumns(uint8_t* first, uint8_t* second, int32_t pitch,
                                     const __m128i* cols) {
    const __m128i d0 = _mm_unpacklo_epi8(cols[0], cols[1]),
                  d1 = _mm_unpackhi_epi8(cols[0], cols[1]);
    const __m128i d2 = _mm_unpacklo_epi8(cols[2], cols[3]),
                  d3 = _mm_unpackhi_epi8(cols[2], cols[3]);
    // e[j]: rows 4j..4j+3, a dword each.
    const __m128i e[4] = {_mm_unpacklo_epi16(d0, d2), _mm_unpackhi_epi16(d0, d2),
                          _mm_unpacklo_epi16(d1, d3), _mm_unpackhi_epi16(d1, d3)};
    for (int j = 0; j < 4; ++j) {
        uint8_t* base = (j < 2 ? first : second) + 4 * (j & 1) * pitch - 4;
        Store4(base, e[j]);
        Store4(base + pitch, _mm_srli_si128(e[j], 4));
        Store4(base + 2 * pitch, _mm_srli_si128(e[j], 8));
        Store4(base + 3 * pitch, _mm_srli_si128(e[j], 12));
    }
}

// Chroma columns as the vertical edges take them: eight word lanes, Cb
// row i in the low byte of lane i and Cr row i in the high byte.
QX_SSE2_INLINE void ChromaWordLanes(__m128i* s, const DeblockEdge& e) {
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i u[4], v[4];
    for (int k = 0; k < 4; ++k) {
        u[k] = _mm_and_si128(s[k], low);
        v[k] = _mm_srli_epi16(s[k], 8);
    }
    ChromaLines(u, v, e);
    for (int k = 1; k < 3; ++k) s[k] = InterleavedBytes(u[k], v[k]);
}

// The four chroma columns left of u and v, as word lanes; and back.
QX_SSE2_INLINE void LoadChromaLeft(const uint8_t* u, const uint8_t* v, int32_t pitch,
                                   __m128i* cols) {
    __m128i x[8];
    for (int i = 0; i < 8; ++i)
        x[i] = _mm_unpacklo_epi8(Load4(u + i * pitch - 4), Load4(v + i * pitch - 4));
    const __m128i a0 = _mm_unpacklo_epi16(x[0], x[1]), a1 = _mm_unpacklo_epi16(x[2], x[3]);
    const __m128i a2 = _mm_unpacklo_epi16(x[4], x[5]), a3 = _mm_unpacklo_epi16(x[6], x[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a1), b1 = _mm_unpackhi_epi32(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi32(a2, a3), b3 = _mm_unpackhi_epi32(a2, a3);
    cols[0] = _mm_unpacklo_epi64(b0, b2);
    cols[1] = _mm_unpackhi_epi64(b0, b2);
    cols[2] = _mm_unpacklo_epi64(b1, b3);
    cols[3] = _mm_unpackhi_epi64(b1, b3);
}

QX_SSE2_INLINE void StoreChromaLeft(uint8_t* u, uint8_t* v, int32_t pitch, const __m128i* cols) {
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i d0 = _mm_unpacklo_epi16(cols[0], cols[1]),
                  d1 = _mm_unpackhi_epi16(cols[0], cols[1]);
    const __m128i d2 = _mm_unpacklo_epi16(cols[2], cols[3]),
                  d3 = _mm_unpackhi_epi16(cols[2], cols[3]);
    const __m128i pairs[4] = {_mm_unpacklo_epi32(d0, d2), _mm_unpackhi_epi32(d0, d2),
                              _mm_unpacklo_epi32(d1, d3), _mm_unpackhi_epi32(d1, d3)};
    for (int j = 0; j < 4; ++j) {
        // Cb rows 2j, 2j + 1, then Cr rows 2j, 2j + 1, four bytes each.
        const __m128i rows =
            _mm_packus_epi16(_mm_and_si128(pairs[j], low), _mm_srli_epi16(pairs[j], 8));
        Store4(u + 2 * j * pitch - 4, rows);
        Store4(u + (2 * j + 1) * pitch - 4, _mm_srli_si128(rows, 4));
        Store4(v + 2 * j * pitch - 4, _mm_srli_si128(rows, 8));
        Store4(v + (2 * j + 1) * pitch - 4, _mm_srli_si128(rows, 12));
    }
}

}  // namespace

QX_SSE2 void DeblockLumaMb_Simd(uint8_t* y, int32_t pitch, const uint8_t* work,
                                const DeblockEdge* edges) {
    // rows[4 + i]: row i; rows[0..3]: the four rows above.
    __m128i rows[20];
    for (int i = 0; i < 16; ++i) {
        const uint8_t* row = work + 128 * (i >> 3) + 8 * (i & 7);
        rows[4 + i] = _mm_unpacklo_epi64(Load8(row), Load8(row + 64));
    }
    const bool left = DeblockEdgeFiltered(edges[0]);
    if (left || DeblockEdgeFiltered(edges[1]) || DeblockEdgeFiltered(edges[2]) ||
        DeblockEdgeFiltered(edges[3])) {
        // cols[4 + c]: column c; cols[0..3]: the four columns left.
        __m128i cols[20];
        for (int i = 0; i < 16; ++i) cols[4 + i] = rows[4 + i];
        Transpose16x16Bytes(cols + 4);
        if (left) LoadLeftColumns(y, y + 8 * pitch, pitch, cols);
        for (int k = 0; k < 4; ++k)
            if (DeblockEdgeFiltered(edges[k])) LumaByteLanes(cols + 4 * k, edges[k]);
        if (left) StoreLeftColumns(y, y + 8 * pitch, pitch, cols);
        Transpose16x16Bytes(cols + 4);
        for (int i = 0; i < 16; ++i) rows[4 + i] = cols[4 + i];
    }
    const bool top = DeblockEdgeFiltered(edges[4]);
    if (top)
        for (int k = 0; k < 4; ++k) rows[k] = LoadU(y + (k - 4) * pitch);
    for (int k = 0; k < 4; ++k)
        if (DeblockEdgeFiltered(edges[4 + k])) LumaByteLanes(rows + 4 * k, edges[4 + k]);
    if (top)
        for (int k = 1; k < 4; ++k) StoreU(y + (k - 4) * pitch, rows[k]);
    for (int i = 0; i < 16; ++i) StoreU(y + i * pitch, rows[4 + i]);
}

// Cb row i and Cr row i share a register (Cb in the low half) for the
// horizontal edges, and a word lane for the vertical ones, so one word
// transposition turns both planes into columns.
QX_SSE2 void DeblockChromaMb_Simd(uint8_t* u, uint8_t* v, int32_t pitch, const uint8_t* workU,
                                  const uint8_t* workV, const DeblockEdge* edges) {
    // rows[2 + i]: row i; rows[0..1]: the two rows above.
    __m128i rows[10];
    for (int i = 0; i < 8; ++i)
        rows[2 + i] = _mm_unpacklo_epi64(Load8(workU + 8 * i), Load8(workV + 8 * i));
    const bool left = DeblockEdgeFiltered(edges[0]);
    if (left || DeblockEdgeFiltered(edges[1])) {
        // cols[4 + c]: column c as word lanes; cols[0..3]: the four
        // columns left.
        const __m128i low = _mm_set1_epi16(0xFF);
        __m128i cols[12];
        for (int i = 0; i < 8; ++i)
            cols[4 + i] = _mm_unpacklo_epi8(rows[2 + i], _mm_srli_si128(rows[2 + i], 8));
        Transpose8x8Words(cols + 4);
        if (left) LoadChromaLeft(u, v, pitch, cols);
        if (left) ChromaWordLanes(cols + 2, edges[0]);
        if (DeblockEdgeFiltered(edges[1])) ChromaWordLanes(cols + 6, edges[1]);
        if (left) StoreChromaLeft(u, v, pitch, cols);
        Transpose8x8Words(cols + 4);
        for (int i = 0; i < 8; ++i)
            rows[2 + i] =
                _mm_packus_epi16(_mm_and_si128(cols[4 + i], low), _mm_srli_epi16(cols[4 + i], 8));
    }
    const bool top = DeblockEdgeFiltered(edges[2]);
    if (top)
        for (int k = 0; k < 2; ++k)
            rows[k] = _mm_unpacklo_epi64(Load8(u + (k - 2) * pitch), Load8(v + (k - 2) * pitch));
    if (top) ChromaByteLanes(rows, edges[2]);
    if (DeblockEdgeFiltered(edges[3])) ChromaByteLanes(rows + 4, edges[3]);
    if (top) {
        Store8(u - pitch, rows[1]);
        Store8(v - pitch, _mm_srli_si128(rows[1], 8));
    }
    for (int i = 0; i < 8; ++i) {
        Store8(u + i * pitch, rows[2 + i]);
        Store8(v + i * pitch, _mm_srli_si128(rows[2 + i], 8));
    }
}

void FillDeblockMbSimd(H264KernelTable* t) {
    t->DeblockLumaMb = DeblockLumaMb_Simd;
    t->DeblockChromaMb = DeblockChromaMb_Simd;
}

}  // namespace h264

#endif
