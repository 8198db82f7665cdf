// SIMD whole-edge members of the loop filter: the sixteen lines of an edge
// at once, straight in the picture. Horizontal edges filter the picture
// rows as they are; vertical edges turn their 16x8 luma samples, or the
// 8x8 Cb and Cr samples of both chroma edges, into lanes with one word
// transpose in and one out.
// Lines are filtered in 16-bit lanes, eight at a time, and saturated back
// to bytes, which is the portable members' Clip1 (the other results of
// byte inputs stay within a byte).
#include "deblock_lanes_simd.h"
#include "portable_set.h"
#include "simd_set.h"

#ifdef QX_H264_SIMD

namespace h264 {

using namespace simd;

namespace {

// One vertical edge: p1..q1 of the eight Cb and Cr rows, four words a row
// (Cb in the low byte), turned into four registers of lines.
QX_SSE2 void ChromaEdgeV4(uint8_t* bu, uint8_t* bv, int32_t pitch, const DeblockEdge& e) {
    __m128i x[8];
    for (int i = 0; i < 8; ++i)
        x[i] = _mm_unpacklo_epi8(Load4(bu + i * pitch), Load4(bv + i * pitch));
    const __m128i a0 = _mm_unpacklo_epi16(x[0], x[1]), a1 = _mm_unpacklo_epi16(x[2], x[3]);
    const __m128i a2 = _mm_unpacklo_epi16(x[4], x[5]), a3 = _mm_unpacklo_epi16(x[6], x[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a1), b1 = _mm_unpackhi_epi32(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi32(a2, a3), b3 = _mm_unpackhi_epi32(a2, a3);
    const __m128i c[4] = {_mm_unpacklo_epi64(b0, b2), _mm_unpackhi_epi64(b0, b2),
                          _mm_unpacklo_epi64(b1, b3), _mm_unpackhi_epi64(b1, b3)};
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i u[4], v[4];
    for (int k = 0; k < 4; ++k) {
        u[k] = _mm_and_si128(c[k], low);
        v[k] = _mm_srli_epi16(c[k], 8);
    }
    ChromaLines(u, v, e);
    __m128i n[4];
    for (int k = 0; k < 4; ++k) n[k] = InterleavedBytes(u[k], v[k]);
    const __m128i d0 = _mm_unpacklo_epi16(n[0], n[1]), d1 = _mm_unpackhi_epi16(n[0], n[1]);
    const __m128i d2 = _mm_unpacklo_epi16(n[2], n[3]), d3 = _mm_unpackhi_epi16(n[2], n[3]);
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
    const __m128i zero = _mm_setzero_si128();
    __m128i lo[8], hi[8];
    for (int k = 0; k < 8; ++k) {
        const __m128i row = LoadU(q0 + (k - 4) * pitch);
        lo[k] = _mm_unpacklo_epi8(row, zero);
        hi[k] = _mm_unpackhi_epi8(row, zero);
    }
    LumaLines(lo, hi, edge);
    const int first = edge->strong ? 1 : 2;
    for (int k = first; k < 8 - first; ++k)
        StoreU(q0 + (k - 4) * pitch, _mm_packus_epi16(lo[k], hi[k]));
}

// Row i and row i + 8 share a word lane: its low byte lines 0..7, its high
// byte lines 8..15.
QX_SSE2 void DeblockLumaEdgeV16_Simd(uint8_t* q0, int32_t pitch, const DeblockEdge* edge) {
    uint8_t* base = q0 - 4;
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i c[8], lo[8], hi[8];
    for (int i = 0; i < 8; ++i)
        c[i] = _mm_unpacklo_epi8(Load8(base + i * pitch), Load8(base + (i + 8) * pitch));
    Transpose8x8Words(c);
    for (int k = 0; k < 8; ++k) {
        lo[k] = _mm_and_si128(c[k], low);
        hi[k] = _mm_srli_epi16(c[k], 8);
    }
    LumaLines(lo, hi, edge);
    for (int k = 0; k < 8; ++k) c[k] = InterleavedBytes(lo[k], hi[k]);
    Transpose8x8Words(c);
    for (int i = 0; i < 8; ++i) {
        const __m128i rows = _mm_packus_epi16(_mm_and_si128(c[i], low), _mm_srli_epi16(c[i], 8));
        Store8(base + i * pitch, rows);
        Store8(base + (i + 8) * pitch, _mm_srli_si128(rows, 8));
    }
}

// Rows -2..5 of both planes: the first edge's p1..q1, then the second's.
// Without a first edge nothing above row 2 is touched (at the top of the
// picture there is nothing there).
QX_SSE2 void DeblockChromaEdgesH_Simd(uint8_t* qU, uint8_t* qV, int32_t pitch,
                                      const DeblockEdge* edges) {
    const int first = DeblockEdgeFiltered(edges[0]) ? 0 : 4;
    __m128i u[8], v[8];
    for (int k = first; k < 8; ++k) {
        u[k] = Load8W(qU + (k - 2) * pitch);
        v[k] = Load8W(qV + (k - 2) * pitch);
    }
    if (first == 0) ChromaLines(u, v, edges[0]);
    ChromaLines(u + 4, v + 4, edges[1]);
    // p0 and q0 of each edge.
    static constexpr int kChanged[4] = {1, 2, 5, 6};
    for (int j = first / 2; j < 4; ++j) {
        const int k = kChanged[j];
        const __m128i rows = _mm_packus_epi16(u[k], v[k]);
        Store8(qU + (k - 2) * pitch, rows);
        Store8(qV + (k - 2) * pitch, _mm_srli_si128(rows, 8));
    }
}

// Columns -2..5 of the eight rows of both planes turned into eight
// registers of lines (Cb row i and Cr row i share a word lane); without a
// first edge only the second's columns 2..5 are touched.
QX_SSE2 void DeblockChromaEdgesV_Simd(uint8_t* qU, uint8_t* qV, int32_t pitch,
                                      const DeblockEdge* edges) {
    if (!DeblockEdgeFiltered(edges[0])) return ChromaEdgeV4(qU + 2, qV + 2, pitch, edges[1]);
    uint8_t* bu = qU - 2;
    uint8_t* bv = qV - 2;
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i c[8], u[8], v[8];
    for (int i = 0; i < 8; ++i)
        c[i] = _mm_unpacklo_epi8(Load8(bu + i * pitch), Load8(bv + i * pitch));
    Transpose8x8Words(c);
    for (int k = 0; k < 8; ++k) {
        u[k] = _mm_and_si128(c[k], low);
        v[k] = _mm_srli_epi16(c[k], 8);
    }
    ChromaLines(u, v, edges[0]);
    ChromaLines(u + 4, v + 4, edges[1]);
    for (int k = 0; k < 8; ++k) c[k] = InterleavedBytes(u[k], v[k]);
    Transpose8x8Words(c);
    for (int i = 0; i < 8; ++i) {
        const __m128i rows = _mm_packus_epi16(_mm_and_si128(c[i], low), _mm_srli_epi16(c[i], 8));
        Store8(bu + i * pitch, rows);
        Store8(bv + i * pitch, _mm_srli_si128(rows, 8));
    }
}

void FillDeblockEdgesSimd(H264KernelTable* t) {
    t->DeblockLumaEdgeV16 = DeblockLumaEdgeV16_Simd;
    t->DeblockLumaEdgeH16 = DeblockLumaEdgeH16_Simd;
    t->DeblockChromaEdgesV = DeblockChromaEdgesV_Simd;
    t->DeblockChromaEdgesH = DeblockChromaEdgesH_Simd;
}

}  // namespace h264

#endif
