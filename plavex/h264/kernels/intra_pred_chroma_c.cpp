// Portable intra chroma kernels: U and V predicted with one mode, residual
// added to both planes whenever the chroma part is coded.
#include "intra_directional.h"
#include "portable_set.h"

namespace h264 {

namespace {

using namespace intra;

void StorePlane(ChromaWorkBlock* b, const int* pred, const int16_t* residual, bool coded) {
    for (int i = 0; i < 64; ++i) {
        int v = pred[i];
        if (coded) v = static_cast<int16_t>(v + residual[i]);
        b->samples[i] = Clip1(v);
    }
}

int Average(int sum, int count) {
    return (sum + count / 2) / count;
}

// DC of one 4x4 chroma block at (bx, by) by the 4:2:0 rule of the standard.
int DcBlock(const ChromaWorkBlock* b, int bx, int by, bool top, bool left) {
    int sumTop = 0, sumLeft = 0;
    for (int i = 0; i < 4; ++i) {
        sumTop += b->top[bx + i];
        sumLeft += b->left[by + i];
    }
    const bool corner = bx == by;  // blocks (0, 0) and (4, 4) use both sides
    if (corner) {
        if (top && left) return (sumTop + sumLeft + 4) >> 3;
        if (left) return Average(sumLeft, 4);
        if (top) return Average(sumTop, 4);
        return 128;
    }
    if (bx == 4) {  // block (4, 0): the top first
        if (top) return Average(sumTop, 4);
        if (left) return Average(sumLeft, 4);
        return 128;
    }
    if (left) return Average(sumLeft, 4);  // block (0, 4): the left first
    if (top) return Average(sumTop, 4);
    return 128;
}

void PredictDc(const LumaWorkArea* w, const ChromaWorkBlock* b, int* pred) {
    const bool top = w->availTop != 0;
    for (int by = 0; by < 8; by += 4) {
        const bool left = w->availLeftBand[by == 0 ? 0 : 2] != 0;
        for (int bx = 0; bx < 8; bx += 4) {
            const int dc = DcBlock(b, bx, by, top, left);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) pred[8 * (by + y) + bx + x] = dc;
        }
    }
}

void PredictPlane(const ChromaWorkBlock* blk, int* pred) {
    auto top = [blk](int x) { return x < 0 ? static_cast<int>(blk->corner) : blk->top[x]; };
    auto left = [blk](int y) { return y < 0 ? static_cast<int>(blk->corner) : blk->left[y]; };
    int h = 0, v = 0;
    for (int i = 0; i < 4; ++i) {
        h += (i + 1) * (top(4 + i) - top(2 - i));
        v += (i + 1) * (left(4 + i) - left(2 - i));
    }
    const int a = 16 * (blk->left[7] + blk->top[7]);
    const int b = (34 * h + 32) >> 6;
    const int c = (34 * v + 32) >> 6;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pred[8 * y + x] = Clip1((a + b * (x - 3) + c * (y - 3) + 16) >> 5);
}

enum ChromaMode { kChromaDc = 0, kChromaHorizontal = 1, kChromaVertical = 2, kChromaPlane = 3 };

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
            for (int i = 0; i < 64; ++i) pred[i] = b->left[i >> 3];
        } else if constexpr (M == kChromaVertical) {
            for (int i = 0; i < 64; ++i) pred[i] = b->top[i & 7];
        } else {
            PredictPlane(b, pred);
        }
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

const IntraPredChromaFn IntraPredChromaTable_C[4] = {
    IntraPredChroma_Dc_C, IntraPredChroma_Horizontal_C, IntraPredChroma_Vertical_C,
    IntraPredChroma_Plane_C};

}  // namespace h264
