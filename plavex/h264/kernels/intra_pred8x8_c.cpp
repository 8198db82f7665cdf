// Portable Intra_8x8 kernels: reference sample filtering, prediction of one
// 8x8 luma quadrant, residual add when the quadrant is coded.
#include "intra_directional.h"
#include "portable_set.h"

namespace h264 {

namespace {

using namespace intra;

// Predicts one 8x8 luma quadrant, numbered 0..3 in raster order, and writes it into the work area.
// Gather collects the quadrant's corner, 8 left and 16 top samples along with three availability
// flags; edges at the macroblock border come from the work area's arrays and inner edges from
// quadrants already written, so quadrants must be done in order. Filter applies the reference
// smoothing to give Edges<8>. DC averages the filtered edges by availability, and the other modes
// take each sample from PredictSample. StoreBlock<8> adds the residual only when the quadrant's
// bit in codedMask is set.
struct Neighbours8x8 {
    int corner;
    int left[8];
    int top[16];  // p[0..15, -1], top-right included
    bool cornerAvail;
    bool leftAvail;  // for DC
    bool topAvail;   // for DC
};

Neighbours8x8 Gather(int block, const LumaWorkArea* w) {
    auto at = [w](int x, int y) { return static_cast<int>(w->samples[LumaOffset(x, y)]); };
    Neighbours8x8 n{};
    switch (block) {
        case 0:
            n.corner = w->corner;
            for (int i = 0; i < 8; ++i) n.left[i] = w->left[i];
            for (int i = 0; i < 16; ++i) n.top[i] = w->top[i];
            n.cornerAvail = w->availTopLeft != 0;
            n.leftAvail = w->availLeftBand[0] != 0;
            n.topAvail = w->availTop != 0;
            break;
        case 1:
            // Quadrant 1's corner is top[7] and its left edge is column 7 of quadrant 0; its
            // corner counts as available exactly when the top does.
            n.corner = w->top[7];
            for (int i = 0; i < 8; ++i) n.left[i] = at(7, i);
            for (int i = 0; i < 8; ++i) n.top[i] = w->top[8 + i];
            for (int i = 0; i < 8; ++i) n.top[8 + i] = w->topRight[i];
            n.cornerAvail = w->availTop != 0;
            n.leftAvail = true;
            n.topAvail = w->availTop != 0;
            break;
        case 2:
            // Quadrant 2's top is row 7 of quadrants 0 and 1, so its top-right is quadrant 1's
            // bottom row, which must be written first.
            n.corner = w->left[7];
            for (int i = 0; i < 8; ++i) n.left[i] = w->left[8 + i];
            for (int i = 0; i < 16; ++i) n.top[i] = at(i, 7);
            n.cornerAvail = w->availLeft != 0;
            n.leftAvail = w->availLeftBand[2] != 0;
            n.topAvail = true;
            break;
        default:
            n.corner = at(7, 7);
            for (int i = 0; i < 8; ++i) n.left[i] = at(7, 8 + i);
            for (int i = 0; i < 8; ++i) n.top[i] = at(8 + i, 7);
            // Quadrant 3's top-right would lie right of the macroblock, so sample (15, 7) is
            // repeated eight times.
            for (int i = 0; i < 8; ++i) n.top[8 + i] = at(15, 7);
            n.cornerAvail = true;
            n.leftAvail = true;
            n.topAvail = true;
            break;
    }
    return n;
}

// Reference sample filtering of the standard's 8x8 intra prediction.
Edges<8> Filter(const Neighbours8x8& n) {
    Edges<8> e;
    const int* t = n.top;
    const int* l = n.left;
    const int c = n.corner;
    // Without the corner, the first sample stands in for it: (3 * t[0] + t[1] + 2) >> 2.
    e.T(0) = n.cornerAvail ? Tap3(c, t[0], t[1]) : (3 * t[0] + t[1] + 2) >> 2;
    for (int x = 1; x < 15; ++x) e.T(x) = Tap3(t[x - 1], t[x], t[x + 1]);
    // The last top sample has no right neighbour, so t[15] is weighted three times.
    e.T(15) = (t[14] + 3 * t[15] + 2) >> 2;
    e.L(0) = n.cornerAvail ? Tap3(c, l[0], l[1]) : (3 * l[0] + l[1] + 2) >> 2;
    for (int y = 1; y < 7; ++y) e.L(y) = Tap3(l[y - 1], l[y], l[y + 1]);
    e.L(7) = (l[6] + 3 * l[7] + 2) >> 2;
    e.T(-1) = e.L(-1) = Tap3(t[0], c, l[0]);
    return e;
}

int DcValue(const Neighbours8x8& n, const Edges<8>& e) {
    const int l = n.leftAvail ? 1 : 0, t = n.topAvail ? 1 : 0;
    int sumLeft = 0, sumTop = 0;
    for (int i = 0; i < 8; ++i) {
        sumLeft += e.L(i);
        sumTop += e.T(i);
    }
    // With both sides available this is (8 + sumLeft + sumTop) >> 4, so sums of 800 and 816 give
    // 101; with one side it is (4 + sum) >> 3; with neither it is 512 >> 2 = 128.
    return (4 * (l + t) + l * sumLeft + t * sumTop + (l == 0 && t == 0 ? 512 : 0)) >> (l + t + 2);
}

template <int M>
void Predict8x8(int32_t block, LumaWorkArea* w, const int16_t* residual, uint32_t codedMask) {
    const Neighbours8x8 n = Gather(block, w);
    const Edges<8> e = Filter(n);
    int pred[64];
    if constexpr (M == kDc) {
        const int dc = DcValue(n, e);
        for (int& v : pred) v = dc;
    } else {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) pred[8 * y + x] = PredictSample<8, M>(e, x, y);
    }
    // Each quadrant has its own bit; quadrant 2's origin is x 0, y 8.
    const bool coded = (codedMask >> block) & 1;
    StoreBlock<8>(w->samples, pred, residual, coded, 8 * (block & 1), 8 * (block >> 1));
}

}  // namespace

void IntraPred8x8_Vertical_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kVertical>(b, w, r, m);
}
void IntraPred8x8_Horizontal_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kHorizontal>(b, w, r, m);
}
void IntraPred8x8_Dc_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kDc>(b, w, r, m);
}
void IntraPred8x8_DiagDownLeft_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kDiagDownLeft>(b, w, r, m);
}
void IntraPred8x8_DiagDownRight_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kDiagDownRight>(b, w, r, m);
}
void IntraPred8x8_VerticalRight_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kVerticalRight>(b, w, r, m);
}
void IntraPred8x8_HorizontalDown_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kHorizontalDown>(b, w, r, m);
}
void IntraPred8x8_VerticalLeft_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kVerticalLeft>(b, w, r, m);
}
void IntraPred8x8_HorizontalUp_C(int32_t b, LumaWorkArea* w, const int16_t* r, uint32_t m) {
    Predict8x8<kHorizontalUp>(b, w, r, m);
}

const IntraPred8x8Fn IntraPred8x8Table_C[9] = {
    IntraPred8x8_Vertical_C,       IntraPred8x8_Horizontal_C,    IntraPred8x8_Dc_C,
    IntraPred8x8_DiagDownLeft_C,   IntraPred8x8_DiagDownRight_C, IntraPred8x8_VerticalRight_C,
    IntraPred8x8_HorizontalDown_C, IntraPred8x8_VerticalLeft_C,  IntraPred8x8_HorizontalUp_C};

}  // namespace h264
