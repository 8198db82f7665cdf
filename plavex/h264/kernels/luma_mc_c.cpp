// Portable luma motion compensation: quarter-sample interpolation with the
// six-tap filter, one member per block shape and fractional position.
#include "clip.h"
#include "portable_set.h"

namespace h264 {

namespace {

// The weights 1, -5, 20, 20, -5, 1 sum to 32, hence the later (x + 16) >> 5. Example: six samples
// of 100 give 3200, and (3200 + 16) >> 5 = 100.
inline int32_t Tap(int32_t e, int32_t f, int32_t g, int32_t h, int32_t i, int32_t j) {
    return e - 5 * f + 20 * g + 20 * h - 5 * i + j;
}

// Halves round up: Avg(3, 4) = 4.
inline int32_t Avg(int32_t a, int32_t b) {
    return (a + b + 1) >> 1;
}

// Samples around the full sample G of each output position; p points at G.
struct Area {
    // Points at G of output (0, 0). Row r, column c is g[r * pitch + c], and r and c may be
    // negative.
    const uint8_t* g;
    int32_t pitch;
    // Unrounded horizontal half samples of rows -2 .. H + 2, computed once
    // per block for the centre positions (W per row), or null.
    const int32_t* b1Rows = nullptr;
    // The row stride of b1Rows, set to the block width W.
    int32_t b1Width = 0;
    int32_t At(int32_t r, int32_t c) const { return g[r * pitch + c]; }
    // Unrounded horizontal half sample between (r, c) and (r, c + 1).
    int32_t B1(int32_t r, int32_t c) const {
        // The cache starts at row -2, hence the + 2.
        if (b1Rows) return b1Rows[(r + 2) * b1Width + c];
        // The taps are columns c - 2 to c + 3, so the result lies between c and c + 1.
        return Tap(At(r, c - 2), At(r, c - 1), At(r, c), At(r, c + 1), At(r, c + 2), At(r, c + 3));
    }
    // The vertical counterpart: rows r - 2 to r + 3, between rows r and r + 1.
    int32_t H1(int32_t r, int32_t c) const {
        return Tap(At(r - 2, c), At(r - 1, c), At(r, c), At(r + 1, c), At(r + 2, c), At(r + 3, c));
    }
    int32_t B(int32_t r, int32_t c) const { return Clip1((B1(r, c) + 16) >> 5); }
    int32_t H(int32_t r, int32_t c) const { return Clip1((H1(r, c) + 16) >> 5); }
    // The two filter stages together scale by 32 * 32 = 1024, hence (j1 + 512) >> 10. J reads
    // b1Rows without a null check. Only entries 6, 9, 10, 11 and 14 call it, and LumaMc fills the
    // cache for exactly those.
    int32_t J(int32_t r, int32_t c) const {
        // Cache row r is picture row r - 2, so b[0] to b[5 * w] are the unrounded half samples of
        // rows r - 2 to r + 3.
        const int32_t* b = b1Rows + r * b1Width + c;  // row r - 2
        const int32_t w = b1Width;
        const int32_t j1 = Tap(b[0], b[w], b[2 * w], b[3 * w], b[4 * w], b[5 * w]);
        return Clip1((j1 + 512) >> 10);
    }
};

template <int XF, int YF>
inline int32_t Sample(const Area& a, int32_t r, int32_t c) {
    // kEntry is 4 * XF + YF. Example: XF = 1, YF = 2 gives 6, the average of H and J. At fraction
    // 3 the average uses the neighbour one row down (r + 1) or one column right (c + 1).
    constexpr int kEntry = 4 * XF + YF;
    if constexpr (kEntry == 0) return a.At(r, c);
    if constexpr (kEntry == 1) return Avg(a.At(r, c), a.H(r, c));
    if constexpr (kEntry == 2) return a.H(r, c);
    if constexpr (kEntry == 3) return Avg(a.At(r + 1, c), a.H(r, c));
    if constexpr (kEntry == 4) return Avg(a.At(r, c), a.B(r, c));
    if constexpr (kEntry == 5) return Avg(a.B(r, c), a.H(r, c));
    if constexpr (kEntry == 6) return Avg(a.H(r, c), a.J(r, c));
    if constexpr (kEntry == 7) return Avg(a.H(r, c), a.B(r + 1, c));
    if constexpr (kEntry == 8) return a.B(r, c);
    if constexpr (kEntry == 9) return Avg(a.B(r, c), a.J(r, c));
    if constexpr (kEntry == 10) return a.J(r, c);
    if constexpr (kEntry == 11) return Avg(a.J(r, c), a.B(r + 1, c));
    if constexpr (kEntry == 12) return Avg(a.At(r, c + 1), a.B(r, c));
    if constexpr (kEntry == 13) return Avg(a.B(r, c), a.H(r, c + 1));
    if constexpr (kEntry == 14) return Avg(a.J(r, c), a.H(r, c + 1));
    if constexpr (kEntry == 15) return Avg(a.H(r, c + 1), a.B(r + 1, c));
    // This is not reached for XF and YF in 0..3.
    return 0;
}

// The source addresses the area's top-left: two columns left of G when the
// horizontal fraction is used, two rows up when the vertical one is.
template <int W, int H, int XF, int YF>
void LumaMc(McBlockJob* job) {
    constexpr int kEntry = 4 * XF + YF;
    // These are the entries whose formula calls J.
    constexpr bool kCentre =
        kEntry == 6 || kEntry == 9 || kEntry == 10 || kEntry == 11 || kEntry == 14;
    const int32_t pitch = job->lumaPitch;
    // Adding the offsets back makes g point at G. Example: for X1Y0 the source is two columns left
    // of G, so + 2 reaches it.
    Area a{job->lumaSource + (XF ? 2 : 0) + (YF ? 2 * pitch : 0), pitch};
    // The cache holds rows -2..H + 2, W values each. The size-1 array is only a placeholder when
    // no cache is needed.
    int32_t b1[kCentre ? (H + 5) * W : 1];
    if constexpr (kCentre) {
        // Output rows 0..H - 1 need cached rows r - 2 to r + 3, which is H + 5 rows in all.
        for (int32_t r = 0; r < H + 5; ++r)
            for (int32_t c = 0; c < W; ++c) b1[r * W + c] = a.B1(r - 2, c);
        a.b1Rows = b1;
        a.b1Width = W;
    }
    for (int32_t r = 0; r < H; ++r) {
        // Rows 0 to 7 sit at stride 8 from 0, and rows 8 and on start at byte 128. Example: row 9
        // goes to 136, and bytes 64 to 127 are not written.
        uint8_t* out = job->lumaTarget + (r < 8 ? 8 * r : 128 + 8 * (r - 8));
        for (int32_t c = 0; c < W; ++c) out[c] = uint8_t(Sample<XF, YF>(a, r, c));
    }
}

// The members by shape and fractions (X: horizontal, Y: vertical quarter).
constexpr McFn LumaMc4x4_X0Y0_C = LumaMc<4, 4, 0, 0>;
constexpr McFn LumaMc4x4_X0Y1_C = LumaMc<4, 4, 0, 1>;
constexpr McFn LumaMc4x4_X0Y2_C = LumaMc<4, 4, 0, 2>;
constexpr McFn LumaMc4x4_X0Y3_C = LumaMc<4, 4, 0, 3>;
constexpr McFn LumaMc4x4_X1Y0_C = LumaMc<4, 4, 1, 0>;
constexpr McFn LumaMc4x4_X1Y1_C = LumaMc<4, 4, 1, 1>;
constexpr McFn LumaMc4x4_X1Y2_C = LumaMc<4, 4, 1, 2>;
constexpr McFn LumaMc4x4_X1Y3_C = LumaMc<4, 4, 1, 3>;
constexpr McFn LumaMc4x4_X2Y0_C = LumaMc<4, 4, 2, 0>;
constexpr McFn LumaMc4x4_X2Y1_C = LumaMc<4, 4, 2, 1>;
constexpr McFn LumaMc4x4_X2Y2_C = LumaMc<4, 4, 2, 2>;
constexpr McFn LumaMc4x4_X2Y3_C = LumaMc<4, 4, 2, 3>;
constexpr McFn LumaMc4x4_X3Y0_C = LumaMc<4, 4, 3, 0>;
constexpr McFn LumaMc4x4_X3Y1_C = LumaMc<4, 4, 3, 1>;
constexpr McFn LumaMc4x4_X3Y2_C = LumaMc<4, 4, 3, 2>;
constexpr McFn LumaMc4x4_X3Y3_C = LumaMc<4, 4, 3, 3>;
constexpr McFn LumaMc4x8_X0Y0_C = LumaMc<4, 8, 0, 0>;
constexpr McFn LumaMc4x8_X0Y1_C = LumaMc<4, 8, 0, 1>;
constexpr McFn LumaMc4x8_X0Y2_C = LumaMc<4, 8, 0, 2>;
constexpr McFn LumaMc4x8_X0Y3_C = LumaMc<4, 8, 0, 3>;
constexpr McFn LumaMc4x8_X1Y0_C = LumaMc<4, 8, 1, 0>;
constexpr McFn LumaMc4x8_X1Y1_C = LumaMc<4, 8, 1, 1>;
constexpr McFn LumaMc4x8_X1Y2_C = LumaMc<4, 8, 1, 2>;
constexpr McFn LumaMc4x8_X1Y3_C = LumaMc<4, 8, 1, 3>;
constexpr McFn LumaMc4x8_X2Y0_C = LumaMc<4, 8, 2, 0>;
constexpr McFn LumaMc4x8_X2Y1_C = LumaMc<4, 8, 2, 1>;
constexpr McFn LumaMc4x8_X2Y2_C = LumaMc<4, 8, 2, 2>;
constexpr McFn LumaMc4x8_X2Y3_C = LumaMc<4, 8, 2, 3>;
constexpr McFn LumaMc4x8_X3Y0_C = LumaMc<4, 8, 3, 0>;
constexpr McFn LumaMc4x8_X3Y1_C = LumaMc<4, 8, 3, 1>;
constexpr McFn LumaMc4x8_X3Y2_C = LumaMc<4, 8, 3, 2>;
constexpr McFn LumaMc4x8_X3Y3_C = LumaMc<4, 8, 3, 3>;
constexpr McFn LumaMc8x16_X0Y0_C = LumaMc<8, 16, 0, 0>;
constexpr McFn LumaMc8x16_X0Y1_C = LumaMc<8, 16, 0, 1>;
constexpr McFn LumaMc8x16_X0Y2_C = LumaMc<8, 16, 0, 2>;
constexpr McFn LumaMc8x16_X0Y3_C = LumaMc<8, 16, 0, 3>;
constexpr McFn LumaMc8x16_X1Y0_C = LumaMc<8, 16, 1, 0>;
constexpr McFn LumaMc8x16_X1Y1_C = LumaMc<8, 16, 1, 1>;
constexpr McFn LumaMc8x16_X1Y2_C = LumaMc<8, 16, 1, 2>;
constexpr McFn LumaMc8x16_X1Y3_C = LumaMc<8, 16, 1, 3>;
constexpr McFn LumaMc8x16_X2Y0_C = LumaMc<8, 16, 2, 0>;
constexpr McFn LumaMc8x16_X2Y1_C = LumaMc<8, 16, 2, 1>;
constexpr McFn LumaMc8x16_X2Y2_C = LumaMc<8, 16, 2, 2>;
constexpr McFn LumaMc8x16_X2Y3_C = LumaMc<8, 16, 2, 3>;
constexpr McFn LumaMc8x16_X3Y0_C = LumaMc<8, 16, 3, 0>;
constexpr McFn LumaMc8x16_X3Y1_C = LumaMc<8, 16, 3, 1>;
constexpr McFn LumaMc8x16_X3Y2_C = LumaMc<8, 16, 3, 2>;
constexpr McFn LumaMc8x16_X3Y3_C = LumaMc<8, 16, 3, 3>;

// The index is 4 * XF + YF, the same as kEntry. Example: index 6 is X1Y2.
constexpr McFn kLumaMc4x4[16] = {
    LumaMc4x4_X0Y0_C, LumaMc4x4_X0Y1_C, LumaMc4x4_X0Y2_C, LumaMc4x4_X0Y3_C,
    LumaMc4x4_X1Y0_C, LumaMc4x4_X1Y1_C, LumaMc4x4_X1Y2_C, LumaMc4x4_X1Y3_C,
    LumaMc4x4_X2Y0_C, LumaMc4x4_X2Y1_C, LumaMc4x4_X2Y2_C, LumaMc4x4_X2Y3_C,
    LumaMc4x4_X3Y0_C, LumaMc4x4_X3Y1_C, LumaMc4x4_X3Y2_C, LumaMc4x4_X3Y3_C};
constexpr McFn kLumaMc4x8[16] = {
    LumaMc4x8_X0Y0_C, LumaMc4x8_X0Y1_C, LumaMc4x8_X0Y2_C, LumaMc4x8_X0Y3_C,
    LumaMc4x8_X1Y0_C, LumaMc4x8_X1Y1_C, LumaMc4x8_X1Y2_C, LumaMc4x8_X1Y3_C,
    LumaMc4x8_X2Y0_C, LumaMc4x8_X2Y1_C, LumaMc4x8_X2Y2_C, LumaMc4x8_X2Y3_C,
    LumaMc4x8_X3Y0_C, LumaMc4x8_X3Y1_C, LumaMc4x8_X3Y2_C, LumaMc4x8_X3Y3_C};
constexpr McFn kLumaMc8x16[16] = {
    LumaMc8x16_X0Y0_C, LumaMc8x16_X0Y1_C, LumaMc8x16_X0Y2_C, LumaMc8x16_X0Y3_C,
    LumaMc8x16_X1Y0_C, LumaMc8x16_X1Y1_C, LumaMc8x16_X1Y2_C, LumaMc8x16_X1Y3_C,
    LumaMc8x16_X2Y0_C, LumaMc8x16_X2Y1_C, LumaMc8x16_X2Y2_C, LumaMc8x16_X2Y3_C,
    LumaMc8x16_X3Y0_C, LumaMc8x16_X3Y1_C, LumaMc8x16_X3Y2_C, LumaMc8x16_X3Y3_C};

}  // namespace

// These pointers are the portable values of slots 32 to 34 in kernel_slots.h.
const McFn* const LumaMc4x4Table_C = kLumaMc4x4;
const McFn* const LumaMc4x8Table_C = kLumaMc4x8;
const McFn* const LumaMc8x16Table_C = kLumaMc8x16;

}  // namespace h264
