// SIMD intra chroma members: a prediction row of 8 samples in 16-bit lanes,
// the residual added with the portable members' 16-bit wrap, both planes
// with one mode.
#include "intra_chroma_rules.h"
#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

#ifdef QX_SSE2_BUILT

namespace h264 {

namespace {

using namespace simd;

// Row y of a plane: the prediction plus, when coded, the residual, clipped.
QX_SSE2_INLINE void StoreRow(ChromaWorkBlock* b, const int16_t* residual, bool coded, int32_t y,
                             __m128i pred) {
    // _mm_add_epi16 wraps each lane to 16 bits, matching the portable members' int16_t cast. The
    // residual row starts at 8 * y.
    if (coded) pred = _mm_add_epi16(pred, LoadU(residual + 8 * y));
    // The saturating pack clamps each signed 16-bit lane to 0..255, which is the clip. Packing the
    // row with itself duplicates it, and Store8 writes its first 8 bytes.
    Store8(b->samples + 8 * y, _mm_packus_epi16(pred, pred));
}

QX_SSE2_INLINE void DcPlane(const LumaWorkArea* w, ChromaWorkBlock* b, const int16_t* residual,
                            bool coded) {
    int dc[4];
    intra::ChromaDcs(w, b, dc);
    // Columns 0 to 3 take dc[0] and columns 4 to 7 take dc[1]. Rows 0 to 3 use this vector and
    // rows 4 to 7 use `lower` (dc[2], dc[3]), the same quarter order as the portable PredictDc.
    const __m128i upper =
        _mm_setr_epi16(int16_t(dc[0]), int16_t(dc[0]), int16_t(dc[0]), int16_t(dc[0]),
                       int16_t(dc[1]), int16_t(dc[1]), int16_t(dc[1]), int16_t(dc[1]));
    const __m128i lower =
        _mm_setr_epi16(int16_t(dc[2]), int16_t(dc[2]), int16_t(dc[2]), int16_t(dc[2]),
                       int16_t(dc[3]), int16_t(dc[3]), int16_t(dc[3]), int16_t(dc[3]));
    for (int32_t y = 0; y < 8; ++y) StoreRow(b, residual, coded, y, y < 4 ? upper : lower);
}

QX_SSE2_INLINE void HorizontalPlane(ChromaWorkBlock* b, const int16_t* residual, bool coded) {
    // left[y] is broadcast to all eight lanes of row y.
    for (int32_t y = 0; y < 8; ++y) StoreRow(b, residual, coded, y, _mm_set1_epi16(b->left[y]));
}

QX_SSE2_INLINE void VerticalPlane(ChromaWorkBlock* b, const int16_t* residual, bool coded) {
    // The top row is loaded once and reused as the prediction of every row.
    const __m128i top = Load8W(b->top);
    for (int32_t y = 0; y < 8; ++y) StoreRow(b, residual, coded, y, top);
}

// The plane's sums stay within 16 bits: |b|, |c| <= 1355 and a <= 8160.
QX_SSE2_INLINE void PlanePlane(ChromaWorkBlock* b, const int16_t* residual, bool coded) {
    const intra::ChromaPlane p = intra::ChromaPlaneOf(b);
    // Lane x holds b * (x - 3), with multipliers -3..4 for columns 0..7. _mm_mullo_epi16 keeps the
    // low 16 bits, which hold the whole product within the bounds stated above.
    const __m128i step =
        _mm_mullo_epi16(_mm_set1_epi16(int16_t(p.b)), _mm_setr_epi16(-3, -2, -1, 0, 1, 2, 3, 4));
    const __m128i zero = _mm_setzero_si128(), max = _mm_set1_epi16(255);
    for (int32_t y = 0; y < 8; ++y) {
        // The per-row part a + c(y - 3) + 16 already contains the rounding. Example: row 0 gets a
        // - 3c + 16.
        const __m128i base = _mm_set1_epi16(int16_t(p.a + p.c * (y - 3) + 16));
        // The arithmetic shift keeps the sign, so a negative sum stays negative and is clamped to
        // 0 below.
        const __m128i pred = _mm_srai_epi16(_mm_add_epi16(base, step), 5);
        // The prediction is clipped to 0..255 before the residual is added, as in the portable
        // PredictPlane and StorePlane. Clipping only after the residual would give different
        // samples.
        StoreRow(b, residual, coded, y, _mm_min_epi16(_mm_max_epi16(pred, zero), max));
    }
}

}  // namespace

// Each member applies one mode to U and then V, with the same coded flag for both. Only the DC
// members read the luma work area.
QX_SSE2 void IntraPredChroma_Dc_Simd(const LumaWorkArea* w, ChromaWorkBlock* u, ChromaWorkBlock* v,
                                     const int16_t* ur, const int16_t* vr, uint32_t coded) {
    DcPlane(w, u, ur, coded != 0);
    DcPlane(w, v, vr, coded != 0);
}
QX_SSE2 void IntraPredChroma_Horizontal_Simd(const LumaWorkArea*, ChromaWorkBlock* u,
                                             ChromaWorkBlock* v, const int16_t* ur,
                                             const int16_t* vr, uint32_t coded) {
    HorizontalPlane(u, ur, coded != 0);
    HorizontalPlane(v, vr, coded != 0);
}
QX_SSE2 void IntraPredChroma_Vertical_Simd(const LumaWorkArea*, ChromaWorkBlock* u,
                                           ChromaWorkBlock* v, const int16_t* ur, const int16_t* vr,
                                           uint32_t coded) {
    VerticalPlane(u, ur, coded != 0);
    VerticalPlane(v, vr, coded != 0);
}
QX_SSE2 void IntraPredChroma_Plane_Simd(const LumaWorkArea*, ChromaWorkBlock* u, ChromaWorkBlock* v,
                                        const int16_t* ur, const int16_t* vr, uint32_t coded) {
    PlanePlane(u, ur, coded != 0);
    PlanePlane(v, vr, coded != 0);
}

namespace {

// The order matches the portable table, so a mode number picks the same mode in either set.
constexpr IntraPredChromaFn kIntraChroma[4] = {
    IntraPredChroma_Dc_Simd, IntraPredChroma_Horizontal_Simd, IntraPredChroma_Vertical_Simd,
    IntraPredChroma_Plane_Simd};

}  // namespace

// This replaces only the chroma sub-table pointer and leaves every other slot as it was.
void FillIntraChromaSimd(H264KernelTable* t) {
    t->IntraPredChromaTable = kIntraChroma;
}

}  // namespace h264

#endif
