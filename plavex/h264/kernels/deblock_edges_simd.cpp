// SIMD whole-edge members of the loop filter: the sixteen lines of an edge
// at once, straight in the picture, one line a byte lane. Horizontal edges
// filter the picture rows as they are (chroma: the Cb row in the low half
// of a register, the Cr row in the high half); vertical edges pair rows
// (luma row i with row i + 8, Cb row i with Cr row i) in word lanes and
// turn them into lines with one word transpose in and one out.
#include <cstddef>

#include "deblock_bytes_simd.h"
#include "portable_set.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

using namespace simd;

namespace {

// Eight columns from base of rows a and b, paired in word lanes and
// transposed: c[k] is column k, lane 2i row i of a, lane 2i + 1 of b.
QX_SSE2_INLINE void LoadPairedColumns(const uint8_t* a, const uint8_t* b, ptrdiff_t pitch,
                                      __m128i* c) {
    for (int i = 0; i < 8; ++i)
        c[i] = _mm_unpacklo_epi8(Load8(a + i * pitch), Load8(b + i * pitch));
    Transpose8x8Words(c);
}

QX_SSE2_INLINE void StorePairedColumns(uint8_t* a, uint8_t* b, ptrdiff_t pitch, __m128i* c) {
    Transpose8x8Words(c);
    const __m128i low = _mm_set1_epi16(0xFF);
    for (int i = 0; i < 8; ++i) {
        const __m128i rows = _mm_packus_epi16(_mm_and_si128(c[i], low), _mm_srli_epi16(c[i], 8));
        Store8(a + i * pitch, rows);
        Store8(b + i * pitch, _mm_srli_si128(rows, 8));
    }
}

// One vertical chroma edge: p1..q1 of the eight Cb and Cr rows, four words
// a row (Cb in the low byte), turned into four registers of lines.
QX_SSE2 void ChromaEdgeV4(uint8_t* bu, uint8_t* bv, ptrdiff_t pitch, const DeblockEdge& e) {
    __m128i x[8];
    for (int i = 0; i < 8; ++i)
        x[i] = _mm_unpacklo_epi8(Load4(bu + i * pitch), Load4(bv + i * pitch));
    const __m128i a0 = _mm_unpacklo_epi16(x[0], x[1]), a1 = _mm_unpacklo_epi16(x[2], x[3]);
    const __m128i a2 = _mm_unpacklo_epi16(x[4], x[5]), a3 = _mm_unpacklo_epi16(x[6], x[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a1), b1 = _mm_unpackhi_epi32(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi32(a2, a3), b3 = _mm_unpackhi_epi32(a2, a3);
    __m128i c[4] = {_mm_unpacklo_epi64(b0, b2), _mm_unpackhi_epi64(b0, b2),
                    _mm_unpacklo_epi64(b1, b3), _mm_unpackhi_epi64(b1, b3)};
    Chroma8(c, ChromaInterleaved(e), e.strong != 0);
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i d0 = _mm_unpacklo_epi16(c[0], c[1]), d1 = _mm_unpackhi_epi16(c[0], c[1]);
    const __m128i d2 = _mm_unpacklo_epi16(c[2], c[3]), d3 = _mm_unpackhi_epi16(c[2], c[3]);
    const __m128i pairs[4] = {_mm_unpacklo_epi32(d0, d2), _mm_unpackhi_epi32(d0, d2),
                              _mm_unpacklo_epi32(d1, d3), _mm_unpackhi_epi32(d1, d3)};
    for (int j = 0; j < 4; ++j) {
        // Cb rows 2j, 2j + 1, then Cr rows 2j, 2j + 1, four bytes each.
        const __m128i rows =
            _mm_packus_epi16(_mm_and_si128(pairs[j], low), _mm_srli_epi16(pairs[j], 8));
        Store4(bu + 2 * j * pitch, rows);
        Store4(bu + (2 * j + 1) * pitch, _mm_srli_si128(rows, 4));
        Store4(bv + 2 * j * pitch, _mm_srli_si128(rows, 8));
        Store4(bv + (2 * j + 1) * pitch, _mm_srli_si128(rows, 12));
    }
}

}  // namespace

QX_SSE2 void DeblockLumaEdgeH16_Simd(uint8_t* q0, int32_t pitch, const DeblockEdge* edge) {
    __m128i rows[8];
    for (int k = 0; k < 8; ++k) rows[k] = LoadU(q0 + (k - 4) * pitch);
    Luma8(rows, *edge, Tc0Quads(*edge));
    const int first = edge->strong ? 1 : 2;
    for (int k = first; k < 8 - first; ++k) StoreU(q0 + (k - 4) * pitch, rows[k]);
}

QX_SSE2 void DeblockLumaEdgeV16_Simd(uint8_t* q0, int32_t pitch, const DeblockEdge* edge) {
    uint8_t* base = q0 - 4;
    const ptrdiff_t p = pitch;
    __m128i c[8];
    LoadPairedColumns(base, base + 8 * p, p, c);
    Luma8(c, *edge, Tc0RowPairs(*edge));
    StorePairedColumns(base, base + 8 * p, p, c);
}

// Rows -2..5 of both planes: the first edge's p1..q1, then the second's.
// Without a first edge nothing above row 2 is touched (at the top of the
// picture there is nothing there).
QX_SSE2 void DeblockChromaEdgesH_Simd(uint8_t* qU, uint8_t* qV, int32_t pitch,
                                      const DeblockEdge* edges) {
    const int first = DeblockEdgeFiltered(edges[0]) ? 0 : 4;
    __m128i rows[8];
    for (int k = first; k < 8; ++k)
        rows[k] = _mm_unpacklo_epi64(Load8(qU + (k - 2) * pitch), Load8(qV + (k - 2) * pitch));
    if (first == 0) Chroma8(rows, ChromaHalves(edges[0]), edges[0].strong != 0);
    if (DeblockEdgeFiltered(edges[1]))
        Chroma8(rows + 4, ChromaHalves(edges[1]), edges[1].strong != 0);
    // p0 and q0 of each edge.
    static constexpr int kChanged[4] = {1, 2, 5, 6};
    for (int j = first / 2; j < 4; ++j) {
        const int k = kChanged[j];
        Store8(qU + (k - 2) * pitch, rows[k]);
        Store8(qV + (k - 2) * pitch, _mm_srli_si128(rows[k], 8));
    }
}

// Columns -2..5 of the eight rows of both planes turned into eight
// registers of lines (Cb row i and Cr row i share a word lane); without a
// first edge only the second's columns 2..5 are touched.
QX_SSE2 void DeblockChromaEdgesV_Simd(uint8_t* qU, uint8_t* qV, int32_t pitch,
                                      const DeblockEdge* edges) {
    const ptrdiff_t p = pitch;
    if (!DeblockEdgeFiltered(edges[0])) return ChromaEdgeV4(qU + 2, qV + 2, p, edges[1]);
    __m128i c[8];
    LoadPairedColumns(qU - 2, qV - 2, p, c);
    Chroma8(c, ChromaInterleaved(edges[0]), edges[0].strong != 0);
    if (DeblockEdgeFiltered(edges[1]))
        Chroma8(c + 4, ChromaInterleaved(edges[1]), edges[1].strong != 0);
    StorePairedColumns(qU - 2, qV - 2, p, c);
}

void FillDeblockEdgesSimd(H264KernelTable* t) {
    t->DeblockLumaEdgeV16 = DeblockLumaEdgeV16_Simd;
    t->DeblockLumaEdgeH16 = DeblockLumaEdgeH16_Simd;
    t->DeblockChromaEdgesV = DeblockChromaEdgesV_Simd;
    t->DeblockChromaEdgesH = DeblockChromaEdgesH_Simd;
}

}  // namespace h264

#endif
