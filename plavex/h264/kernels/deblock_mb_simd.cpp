// SIMD whole-macroblock members of the loop filter: the macroblock comes
// from the work area into registers, its vertical edges are filtered on
// word transposes of its rows paired (and of the left neighbour's last
// four columns), its horizontal edges on the rows, and it goes into the
// picture once. Lines are filtered sixteen at a time in byte lanes. Every sample is loaded and
// stored at the width it was last stored at, so no load waits for a narrower store to drain.
#include <cstddef>

#include "deblock_bytes_simd.h"
#include "portable_set.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

// The four columns left of two sets of eight rows (a and b: luma rows 0..7
// and 8..15, or the Cb and Cr rows) as four registers of word lanes, lane
// i holding row i of a in its low byte and row i of b in its high byte;
// and back.
QX_SSE2_INLINE void LoadLeftPairs(const uint8_t* u, const uint8_t* v, int32_t pitch,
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

QX_SSE2_INLINE void StoreLeftPairs(uint8_t* u, uint8_t* v, int32_t pitch, const __m128i* cols) {
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i d0 = _mm_unpacklo_epi16(cols[0], cols[1]),
                  d1 = _mm_unpackhi_epi16(cols[0], cols[1]);
    const __m128i d2 = _mm_unpacklo_epi16(cols[2], cols[3]),
                  d3 = _mm_unpackhi_epi16(cols[2], cols[3]);
    const __m128i pairs[4] = {_mm_unpacklo_epi32(d0, d2), _mm_unpackhi_epi32(d0, d2),
                              _mm_unpacklo_epi32(d1, d3), _mm_unpackhi_epi32(d1, d3)};
    for (int j = 0; j < 4; ++j) {
        // Rows 2j, 2j + 1 of u, then of v, four bytes each.
        const __m128i rows =
            _mm_packus_epi16(_mm_and_si128(pairs[j], low), _mm_srli_epi16(pairs[j], 8));
        Store4(u + 2 * j * pitch - 4, rows);
        Store4(u + (2 * j + 1) * pitch - 4, _mm_srli_si128(rows, 4));
        Store4(v + 2 * j * pitch - 4, _mm_srli_si128(rows, 8));
        Store4(v + (2 * j + 1) * pitch - 4, _mm_srli_si128(rows, 12));
    }
}

// The luma rows in pairs: r[k] (k < 8) holds row k of columns 0..7 in the
// low bytes of its words and row k + 8 in the high bytes, r[8 + k] the
// same of columns 8..15. The work area's quadrants give them with one
// interleave each, and two word transposes turn them into columns whose
// byte lane 2i is row i and lane 2i + 1 row i + 8.
QX_SSE2_INLINE void LoadRowPairs(const uint8_t* work, __m128i* r) {
    for (int j = 0; j < 4; ++j) {
        const __m128i topLeft = LoadU(work + 16 * j), bottomLeft = LoadU(work + 128 + 16 * j);
        const __m128i topRight = LoadU(work + 64 + 16 * j),
                      bottomRight = LoadU(work + 192 + 16 * j);
        r[2 * j] = _mm_unpacklo_epi8(topLeft, bottomLeft);
        r[2 * j + 1] = _mm_unpackhi_epi8(topLeft, bottomLeft);
        r[8 + 2 * j] = _mm_unpacklo_epi8(topRight, bottomRight);
        r[8 + 2 * j + 1] = _mm_unpackhi_epi8(topRight, bottomRight);
    }
}

// Every vertical edge: columns -4..15 from the pairs and the picture, and
// back.
QX_SSE2_INLINE void LumaVerticalEdges(uint8_t* y, int32_t pitch, __m128i* pairs,
                                      const DeblockEdge* edges) {
    const bool left = DeblockEdgeFiltered(edges[0]);
    // cols[4 + c]: column c; cols[0..3]: the four columns left.
    __m128i cols[20];
    for (int i = 0; i < 16; ++i) cols[4 + i] = pairs[i];
    Transpose8x8Words(cols + 4);
    Transpose8x8Words(cols + 12);
    if (left) LoadLeftPairs(y, y + 8 * pitch, pitch, cols);
    for (int k = 0; k < 4; ++k)
        if (DeblockEdgeFiltered(edges[k])) Luma8(cols + 4 * k, edges[k], Tc0RowPairs(edges[k]));
    if (left) StoreLeftPairs(y, y + 8 * pitch, pitch, cols);
    Transpose8x8Words(cols + 4);
    Transpose8x8Words(cols + 12);
    for (int i = 0; i < 16; ++i) pairs[i] = cols[4 + i];
}

// The macroblock's rows straight from the work area's quadrants.
QX_SSE2_INLINE void LoadRows(const uint8_t* work, __m128i* rows) {
    for (int i = 0; i < 16; ++i) {
        const uint8_t* row = work + 128 * (i >> 3) + 8 * (i & 7);
        rows[i] = _mm_unpacklo_epi64(Load8(row), Load8(row + 64));
    }
}

QX_SSE2_INLINE void RowsFromPairs(const __m128i* pairs, __m128i* rows) {
    const __m128i low = _mm_set1_epi16(0xFF);
    for (int k = 0; k < 8; ++k) {
        rows[k] = _mm_packus_epi16(_mm_and_si128(pairs[k], low), _mm_and_si128(pairs[8 + k], low));
        rows[8 + k] =
            _mm_packus_epi16(_mm_srli_epi16(pairs[k], 8), _mm_srli_epi16(pairs[8 + k], 8));
    }
}

// The low four bytes of a, the rest of b.
QX_SSE2_INLINE __m128i LowDword(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(b), _mm_castsi128_ps(a)));
}

// The macroblock edge alone (inter macroblocks without coefficients): only
// columns -4..3 of the rows, row k with row k + 8 in word lanes, on one
// word transpose.
QX_SSE2_INLINE void LumaLeftEdge(uint8_t* y, int32_t pitch, __m128i* rows,
                                 const DeblockEdge& edge) {
    const ptrdiff_t p = pitch;
    __m128i x[8];
    for (int k = 0; k < 8; ++k) {
        const __m128i upper = _mm_unpacklo_epi32(Load4(y + k * p - 4), rows[k]);
        const __m128i lower = _mm_unpacklo_epi32(Load4(y + (k + 8) * p - 4), rows[8 + k]);
        x[k] = _mm_unpacklo_epi8(upper, lower);
    }
    Transpose8x8Words(x);
    Luma8(x, edge, Tc0RowPairs(edge));
    Transpose8x8Words(x);
    const __m128i low = _mm_set1_epi16(0xFF);
    for (int k = 0; k < 8; ++k) {
        // Columns -4..3 of row k, then of row k + 8.
        const __m128i bytes = _mm_packus_epi16(_mm_and_si128(x[k], low), _mm_srli_epi16(x[k], 8));
        Store4(y + k * p - 4, bytes);
        Store4(y + (k + 8) * p - 4, _mm_srli_si128(bytes, 8));
        rows[k] = LowDword(_mm_srli_si128(bytes, 4), rows[k]);
        rows[8 + k] = LowDword(_mm_srli_si128(bytes, 12), rows[8 + k]);
    }
}

}  // namespace

QX_SSE2 void DeblockLumaMb_Simd(uint8_t* y, int32_t pitch, const uint8_t* work,
                                const DeblockEdge* edges) {
    // rows[4 + i]: row i; rows[0..3]: the four rows above.
    __m128i rows[20];
    if (DeblockEdgeFiltered(edges[1]) || DeblockEdgeFiltered(edges[2]) ||
        DeblockEdgeFiltered(edges[3])) {
        __m128i pairs[16];
        LoadRowPairs(work, pairs);
        LumaVerticalEdges(y, pitch, pairs, edges);
        RowsFromPairs(pairs, rows + 4);
    } else {
        LoadRows(work, rows + 4);
        if (DeblockEdgeFiltered(edges[0])) LumaLeftEdge(y, pitch, rows + 4, edges[0]);
    }
    const bool top = DeblockEdgeFiltered(edges[4]);
    if (top)
        for (int k = 0; k < 4; ++k) rows[k] = LoadU(y + (k - 4) * pitch);
    for (int k = 0; k < 4; ++k)
        if (DeblockEdgeFiltered(edges[4 + k]))
            Luma8(rows + 4 * k, edges[4 + k], Tc0Quads(edges[4 + k]));
    if (top)
        for (int k = 1; k < 4; ++k) StoreU(y + (k - 4) * pitch, rows[k]);
    for (int i = 0; i < 16; ++i) StoreU(y + i * pitch, rows[4 + i]);
}

namespace {

// Both vertical chroma edges on columns -2..5, the only ones they reach:
// the Cb and Cr rows shifted two samples on, the left neighbour's two
// columns put in front (only when the left edge is filtered), paired in
// word lanes and turned into lines by one word transpose. The left edge
// writes back its two columns, the rest goes back into the rows.
QX_SSE2_INLINE void ChromaVerticalEdges(uint8_t* u, uint8_t* v, int32_t pitch, __m128i* rows,
                                        const DeblockEdge* edges) {
    const ptrdiff_t p = pitch;
    const bool left = DeblockEdgeFiltered(edges[0]);
    __m128i x[8];
    for (int i = 0; i < 8; ++i) {
        __m128i r = _mm_slli_epi64(rows[i], 16);
        if (left) {
            r = _mm_insert_epi16(r, Load2(u + i * p - 2), 0);
            r = _mm_insert_epi16(r, Load2(v + i * p - 2), 4);
        }
        x[i] = _mm_unpacklo_epi8(r, _mm_srli_si128(r, 8));
    }
    Transpose8x8Words(x);
    // Cb row i in byte lane 2i, Cr row i in lane 2i + 1.
    if (left) Chroma8(x, ChromaInterleaved(edges[0]), edges[0].strong != 0);
    if (DeblockEdgeFiltered(edges[1]))
        Chroma8(x + 4, ChromaInterleaved(edges[1]), edges[1].strong != 0);
    Transpose8x8Words(x);
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i lastTwo = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        // Columns -2..5 of the Cb row, then of the Cr row.
        const __m128i bytes = _mm_packus_epi16(_mm_and_si128(x[i], low), _mm_srli_epi16(x[i], 8));
        if (left) {
            Store2(u + i * p - 2, _mm_extract_epi16(bytes, 0));
            Store2(v + i * p - 2, _mm_extract_epi16(bytes, 4));
        }
        rows[i] = _mm_or_si128(_mm_srli_epi64(bytes, 16), _mm_and_si128(rows[i], lastTwo));
    }
}

}  // namespace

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
    if (left || DeblockEdgeFiltered(edges[1])) ChromaVerticalEdges(u, v, pitch, rows + 2, edges);
    const bool top = DeblockEdgeFiltered(edges[2]);
    if (top)
        for (int k = 0; k < 2; ++k)
            rows[k] = _mm_unpacklo_epi64(Load8(u + (k - 2) * pitch), Load8(v + (k - 2) * pitch));
    if (top) Chroma8(rows, ChromaHalves(edges[2]), edges[2].strong != 0);
    if (DeblockEdgeFiltered(edges[3]))
        Chroma8(rows + 4, ChromaHalves(edges[3]), edges[3].strong != 0);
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
