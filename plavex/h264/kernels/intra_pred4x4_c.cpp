// Portable Intra_4x4 kernels: predict one 4x4 luma block from its
// neighbours in the work area, add its residual when its quadrant is coded.
#include "intra_directional.h"
#include "portable_set.h"

namespace h264 {

namespace {

using namespace intra;

// Predicts one 4x4 luma block and writes it into the work area; blocks are numbered 0..15, four to
// each 8x8 quadrant, and kBlockX and kBlockY give each block's origin, so block 6 sits at x 8, y
// 4. Gather collects the block's top, left, corner and top-right samples, either from the work
// area's edge arrays at the macroblock border or from samples that earlier blocks already wrote.
// Blocks must therefore be predicted and stored in index order. Predict4x4 takes DC from DcValue
// and every other mode from PredictSample, and StoreBlock<4> adds the residual only for coded
// quadrants.
constexpr uint8_t kBlockX[16] = {0, 4, 0, 4, 8, 12, 8, 12, 0, 4, 0, 4, 8, 12, 8, 12};
constexpr uint8_t kBlockY[16] = {0, 0, 4, 4, 0, 0, 4, 4, 8, 8, 12, 12, 8, 8, 12, 12};

// Where a block's top-right samples come from.
enum TopRightSource : uint8_t { kFromTopRow, kFromTopRightRow, kFromInside, kRepeat };
// Blocks 0, 1 and 4 take their top-right samples from the top array and block 5 from topRight.
// Blocks 2, 6, 8, 9, 10, 12 and 14 read the row above inside the macroblock, which is already
// written; for example, block 2 reads block 1's bottom row. Blocks 3, 7, 11, 13 and 15 repeat p[3,
// -1], because their above-right block is written later or lies right of the macroblock.
constexpr TopRightSource kTopRight[16] = {kFromTopRow, kFromTopRow,      kFromInside, kRepeat,
                                          kFromTopRow, kFromTopRightRow, kFromInside, kRepeat,
                                          kFromInside, kFromInside,      kFromInside, kRepeat,
                                          kFromInside, kRepeat,          kFromInside, kRepeat};

Edges<4> Gather(int block, const LumaWorkArea* w) {
    const int x0 = kBlockX[block], y0 = kBlockY[block];
    auto at = [w](int x, int y) { return static_cast<int>(w->samples[LumaOffset(x, y)]); };
    Edges<4> e;
    for (int i = 0; i < 4; ++i) {
        // A block on the top row reads the top array; any other block reads the bottom row of the
        // block above, which must already be stored.
        e.T(i) = y0 == 0 ? w->top[x0 + i] : at(x0 + i, y0 - 1);
        e.L(i) = x0 == 0 ? w->left[y0 + i] : at(x0 - 1, y0 + i);
    }
    int corner;
    if (block == 0)
        corner = w->corner;
    else if (y0 == 0)
        corner = w->top[x0 - 1];
    else if (x0 == 0)
        corner = w->left[y0 - 1];
    else
        corner = at(x0 - 1, y0 - 1);
    e.T(-1) = e.L(-1) = corner;
    for (int i = 0; i < 4; ++i) {
        switch (kTopRight[block]) {
            case kFromTopRow:
                e.T(4 + i) = w->top[x0 + 4 + i];
                break;
            case kFromTopRightRow:
                e.T(4 + i) = w->topRight[i];
                break;
            case kFromInside:
                e.T(4 + i) = at(x0 + 4 + i, y0 - 1);
                break;
            case kRepeat:
                e.T(4 + i) = e.T(3);
                break;
        }
    }
    return e;
}

int DcValue(int block, const LumaWorkArea* w, const Edges<4>& e) {
    const int x0 = kBlockX[block], y0 = kBlockY[block];
    // A block on the left edge checks the availability of its four-row band and an inner block
    // checks availInside; the top test works the same way with availTop.
    const bool left = x0 == 0 ? w->availLeftBand[y0 >> 2] != 0 : w->availInside != 0;
    const bool top = y0 == 0 ? w->availTop != 0 : w->availInside != 0;
    int sumTop = 0, sumLeft = 0;
    for (int i = 0; i < 4; ++i) {
        sumTop += e.T(i);
        sumLeft += e.L(i);
    }
    // With both sides available, sums of 400 and 440 give (840 + 4) >> 3 = 105; with neither
    // available the value is 128.
    if (left && top) return (sumTop + sumLeft + 4) >> 3;
    if (left) return (sumLeft + 2) >> 2;
    if (top) return (sumTop + 2) >> 2;
    return 128;
}

template <int M>
void Predict4x4(int32_t block, LumaWorkArea* w, const int16_t* residual, uint32_t codedMask) {
    const Edges<4> e = Gather(block, w);
    int pred[16];
    if constexpr (M == kDc) {
        const int dc = DcValue(block, w, e);
        for (int& v : pred) v = dc;
    } else {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) pred[4 * y + x] = PredictSample<4, M>(e, x, y);
    }
    // Blocks come four to a quadrant, so block >> 2 picks the quadrant's bit; block 6 uses bit 1.
    const bool coded = (codedMask >> (block >> 2)) & 1;
    StoreBlock<4>(w->samples, pred, residual, coded, kBlockX[block], kBlockY[block]);
}

}  // namespace

void IntraPred4x4_Vertical_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kVertical>(b, w, r, m);
}
void IntraPred4x4_Horizontal_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kHorizontal>(b, w, r, m);
}
void IntraPred4x4_Dc_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kDc>(b, w, r, m);
}
void IntraPred4x4_DiagDownLeft_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kDiagDownLeft>(b, w, r, m);
}
void IntraPred4x4_DiagDownRight_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kDiagDownRight>(b, w, r, m);
}
void IntraPred4x4_VerticalRight_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kVerticalRight>(b, w, r, m);
}
void IntraPred4x4_HorizontalDown_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kHorizontalDown>(b, w, r, m);
}
void IntraPred4x4_VerticalLeft_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kVerticalLeft>(b, w, r, m);
}
void IntraPred4x4_HorizontalUp_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict4x4<kHorizontalUp>(b, w, r, m);
}

// Ordered by mode number 0..8, the same order the SIMD table keeps.
const IntraPred4x4Fn IntraPred4x4Table_C[9] = {
    IntraPred4x4_Vertical_C,       IntraPred4x4_Horizontal_C,    IntraPred4x4_Dc_C,
    IntraPred4x4_DiagDownLeft_C,   IntraPred4x4_DiagDownRight_C, IntraPred4x4_VerticalRight_C,
    IntraPred4x4_HorizontalDown_C, IntraPred4x4_VerticalLeft_C,  IntraPred4x4_HorizontalUp_C};

}  // namespace h264
