// Portable intra chroma kernels: U and V predicted with one mode, residual
// added to both planes whenever the chroma part is coded.
#include "intra_chroma_rules.h"
#include "intra_directional.h"
#include "portable_set.h"

namespace h264 {

namespace {

using namespace intra;

// Any nonzero residual sum is cast to int16_t before Clip1, so it wraps to 16 bits the way the
// SIMD members' 16-bit lane addition does. An uncoded plane stores only the clipped prediction and
// never reads `residual`.
void StorePlane(ChromaWorkBlock* b, const int* pred, const int16_t* residual, bool coded) {
    for (int i = 0; i < 64; ++i) {
        int v = pred[i];
        if (coded) v = static_cast<int16_t>(v + residual[i]);
        b->samples[i] = Clip1(v);
    }
}

// ChromaDcs gives one value per 4x4 quarter in raster order. For sample i, i >> 5 is 0 in rows 0
// to 3 and 1 in rows 4 to 7, and (i & 7) >> 2 does the same for columns. Example: i = 45 is row 5,
// column 5, so it takes dc[2 * 1 + 1] = dc[3].
void PredictDc(const LumaWorkArea* w, const ChromaWorkBlock* b, int* pred) {
    int dc[4];
    ChromaDcs(w, b, dc);
    for (int i = 0; i < 64; ++i) pred[i] = dc[2 * (i >> 5) + ((i & 7) >> 2)];
}

// ChromaPlaneOf gives the plane's a, b and c, and each sample is Clip1((a + b(x - 3) + c(y - 3) +
// 16) >> 5). At x = y = 0 that is (a - 3b - 3c + 16) >> 5. The prediction is clipped here, before
// StorePlane adds any residual.
void PredictPlane(const ChromaWorkBlock* blk, int* pred) {
    const ChromaPlane p = ChromaPlaneOf(blk);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pred[8 * y + x] = Clip1((p.a + p.b * (x - 3) + p.c * (y - 3) + 16) >> 5);
}

// The values are the indices of the members in IntraPredChromaTable_C below.
enum ChromaMode { kChromaDc = 0, kChromaHorizontal = 1, kChromaVertical = 2, kChromaPlane = 3 };

// The mode is fixed at compile time, so each instantiation keeps only one prediction branch. U is
// predicted and stored first, then V.
template <int M>
void PredictChroma(const LumaWorkArea* w, ChromaWorkBlock* u, ChromaWorkBlock* v,
                   const int16_t* uResidual, const int16_t* vResidual, uint32_t chromaCoded) {
    ChromaWorkBlock* planes[2] = {u, v};
    const int16_t* residuals[2] = {uResidual, vResidual};
    for (int p = 0; p < 2; ++p) {
        ChromaWorkBlock* b = planes[p];
        int pred[64];
        if constexpr (M == kChromaDc) {
            PredictDc(w, b, pred);
        } else if constexpr (M == kChromaHorizontal) {
            // i >> 3 is the row, so each row repeats its left neighbour.
            for (int i = 0; i < 64; ++i) pred[i] = b->left[i >> 3];
        } else if constexpr (M == kChromaVertical) {
            // i & 7 is the column, so each column repeats its top neighbour.
            for (int i = 0; i < 64; ++i) pred[i] = b->top[i & 7];
        } else {
            PredictPlane(b, pred);
        }
        // Any nonzero chromaCoded adds the residual to both planes, never to just one.
        StorePlane(b, pred, residuals[p], chromaCoded != 0);
    }
}

}  // namespace

void IntraPredChroma_Dc_C(const LumaWorkArea* w, ChromaWorkBlock* u, ChromaWorkBlock* v,
                          const int16_t* ur, const int16_t* vr, uint32_t coded) {
    PredictChroma<kChromaDc>(w, u, v, ur, vr, coded);
}
void IntraPredChroma_Horizontal_C(const LumaWorkArea* w, ChromaWorkBlock* u, ChromaWorkBlock* v,
                                  const int16_t* ur, const int16_t* vr, uint32_t coded) {
    PredictChroma<kChromaHorizontal>(w, u, v, ur, vr, coded);
}
void IntraPredChroma_Vertical_C(const LumaWorkArea* w, ChromaWorkBlock* u, ChromaWorkBlock* v,
                                const int16_t* ur, const int16_t* vr, uint32_t coded) {
    PredictChroma<kChromaVertical>(w, u, v, ur, vr, coded);
}
void IntraPredChroma_Plane_C(const LumaWorkArea* w, ChromaWorkBlock* u, ChromaWorkBlock* v,
                             const int16_t* ur, const int16_t* vr, uint32_t coded) {
    PredictChroma<kChromaPlane>(w, u, v, ur, vr, coded);
}

// The table is indexed by mode number, in ChromaMode order.
const IntraPredChromaFn IntraPredChromaTable_C[4] = {
    IntraPredChroma_Dc_C, IntraPredChroma_Horizontal_C, IntraPredChroma_Vertical_C,
    IntraPredChroma_Plane_C};

}  // namespace h264
