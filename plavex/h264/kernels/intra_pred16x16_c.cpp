// Portable Intra_16x16 kernels: predict the whole luma macroblock and add its
// residual, which the residual decoder always provides in full.
#include "intra_directional.h"
#include "portable_set.h"

namespace h264 {

namespace {

using namespace intra;

// Builds the Intra_16x16 prediction of a whole luma macroblock, for one of four modes, in a
// row-major buffer of 256 ints, then passes it to Store16x16, which adds the residual and writes
// the work area's samples. The modes read only the work area's top, left and corner edges.
// Store16x16 reads the residual with the same LumaOffset layout as the samples and cuts each sum
// to int16_t before Clip1, so a sum wraps at 16 bits first.
void Store16x16(LumaWorkArea* w, const int* pred, const int16_t* residual) {
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int off = LumaOffset(x, y);
            w->samples[off] = Clip1(static_cast<int16_t>(pred[16 * y + x] + residual[off]));
        }
    }
}

}  // namespace

void IntraPred16x16_Vertical_C(LumaWorkArea* w, const int16_t* residual) {
    int pred[256];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pred[16 * y + x] = w->top[x];
    Store16x16(w, pred, residual);
}

void IntraPred16x16_Horizontal_C(LumaWorkArea* w, const int16_t* residual) {
    int pred[256];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pred[16 * y + x] = w->left[y];
    Store16x16(w, pred, residual);
}

void IntraPred16x16_Dc_C(LumaWorkArea* w, const int16_t* residual) {
    int sumLeft = 0, sumTop = 0;
    for (int i = 0; i < 16; ++i) {
        sumLeft += w->left[i];
        sumTop += w->top[i];
    }
    // Dc16x16 gets the plain sums of all 16 left and all 16 top samples.
    const int dc = Dc16x16(w, sumLeft, sumTop);
    int pred[256];
    for (int& v : pred) v = dc;
    Store16x16(w, pred, residual);
}

void IntraPred16x16_Plane_C(LumaWorkArea* w, const int16_t* residual) {
    // At i = 7 the loops ask for index 6 - 7 = -1, which both lambdas map to the corner sample.
    auto top = [w](int x) { return x < 0 ? static_cast<int>(w->corner) : w->top[x]; };
    auto left = [w](int y) { return y < 0 ? static_cast<int>(w->corner) : w->left[y]; };
    int h = 0, v = 0;
    for (int i = 0; i < 8; ++i) {
        h += (i + 1) * (top(8 + i) - top(6 - i));
        v += (i + 1) * (left(8 + i) - left(6 - i));
    }
    // With flat edges of 100, h = v = 0, so b = c = 0, a = 3200, and every sample is (3200 + 16)
    // >> 5 = 100.
    const int a = 16 * (w->left[15] + w->top[15]);
    const int b = (5 * h + 32) >> 6;
    const int c = (5 * v + 32) >> 6;
    int pred[256];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pred[16 * y + x] = Clip1((a + b * (x - 7) + c * (y - 7) + 16) >> 5);
    Store16x16(w, pred, residual);
}

// Indexed by mode: 0 vertical, 1 horizontal, 2 DC, 3 plane.
const IntraPred16x16Fn IntraPred16x16Table_C[4] = {IntraPred16x16_Vertical_C,
                                                   IntraPred16x16_Horizontal_C, IntraPred16x16_Dc_C,
                                                   IntraPred16x16_Plane_C};

}  // namespace h264
