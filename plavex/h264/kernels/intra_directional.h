// The directional intra prediction formulas shared by the 4x4 and 8x8 luma
// kernels; N is the block size, top[-1] and left[-1] are the corner.
#pragma once

#include <cstdint>

#include "clip.h"
#include "mb_records.h"

namespace h264::intra {

enum Mode : int {
    kVertical = 0,
    kHorizontal = 1,
    kDc = 2,
    kDiagDownLeft = 3,
    kDiagDownRight = 4,
    kVerticalRight = 5,
    kHorizontalDown = 6,
    kVerticalLeft = 7,
    kHorizontalUp = 8,
};

// Edge samples of one block: T(x) = p[x, -1] for x = -1..2N-1 and
// L(y) = p[-1, y] for y = -1..N-1. One spare entry in front keeps the
// formulas of branches a size never takes from indexing before the arrays.
template <int N>
struct Edges {
    int t[2 * N + 2];
    int l[N + 2];
    int T(int x) const { return t[2 + x]; }
    int L(int y) const { return l[2 + y]; }
    int& T(int x) { return t[2 + x]; }
    int& L(int y) { return l[2 + y]; }
};

inline int Tap3(int a, int b, int c) {
    return (a + 2 * b + c + 2) >> 2;
}
inline int Tap2(int a, int b) {
    return (a + b + 1) >> 1;
}

template <int N, int M>
int PredictSample(const Edges<N>& e, int x, int y) {
    if constexpr (M == kVertical) {
        return e.T(x);
    } else if constexpr (M == kHorizontal) {
        return e.L(y);
    } else if constexpr (M == kDiagDownLeft) {
        if (x == N - 1 && y == N - 1) return (e.T(2 * N - 2) + 3 * e.T(2 * N - 1) + 2) >> 2;
        return Tap3(e.T(x + y), e.T(x + y + 1), e.T(x + y + 2));
    } else if constexpr (M == kDiagDownRight) {
        if (x > y) return Tap3(e.T(x - y - 2), e.T(x - y - 1), e.T(x - y));
        if (x < y) return Tap3(e.L(y - x - 2), e.L(y - x - 1), e.L(y - x));
        return Tap3(e.T(0), e.T(-1), e.L(0));
    } else if constexpr (M == kVerticalRight) {
        const int z = 2 * x - y;
        if (z >= 0 && (z & 1) == 0) return Tap2(e.T(x - (y >> 1) - 1), e.T(x - (y >> 1)));
        if (z >= 0) return Tap3(e.T(x - (y >> 1) - 2), e.T(x - (y >> 1) - 1), e.T(x - (y >> 1)));
        if (z == -1) return Tap3(e.L(0), e.L(-1), e.T(0));
        return Tap3(e.L(y - 2 * x - 1), e.L(y - 2 * x - 2), e.L(y - 2 * x - 3));
    } else if constexpr (M == kHorizontalDown) {
        const int z = 2 * y - x;
        if (z >= 0 && (z & 1) == 0) return Tap2(e.L(y - (x >> 1) - 1), e.L(y - (x >> 1)));
        if (z >= 0) return Tap3(e.L(y - (x >> 1) - 2), e.L(y - (x >> 1) - 1), e.L(y - (x >> 1)));
        if (z == -1) return Tap3(e.L(0), e.L(-1), e.T(0));
        return Tap3(e.T(x - 2 * y - 1), e.T(x - 2 * y - 2), e.T(x - 2 * y - 3));
    } else if constexpr (M == kVerticalLeft) {
        if ((y & 1) == 0) return Tap2(e.T(x + (y >> 1)), e.T(x + (y >> 1) + 1));
        return Tap3(e.T(x + (y >> 1)), e.T(x + (y >> 1) + 1), e.T(x + (y >> 1) + 2));
    } else {
        static_assert(M == kHorizontalUp);
        const int z = x + 2 * y;
        if (z < 2 * N - 3 && (z & 1) == 0) return Tap2(e.L(y + (x >> 1)), e.L(y + (x >> 1) + 1));
        if (z < 2 * N - 3)
            return Tap3(e.L(y + (x >> 1)), e.L(y + (x >> 1) + 1), e.L(y + (x >> 1) + 2));
        if (z == 2 * N - 3) return (e.L(N - 2) + 3 * e.L(N - 1) + 2) >> 2;
        return e.L(N - 1);
    }
}

// Byte offset of luma sample (x, y) in the quadrant layout of the work area.
// The Intra_16x16 DC value from the sums of the left and top neighbours.
inline int Dc16x16(const LumaWorkArea* w, int sumLeft, int sumTop) {
    const bool left = w->availLeftBand[0] != 0 && w->availLeftBand[2] != 0;
    const bool top = w->availTop != 0;
    if (left && top) return (sumLeft + sumTop + 16) >> 5;
    if (left) return (sumLeft + 8) >> 4;
    if (top) return (sumTop + 8) >> 4;
    return 128;
}

constexpr int LumaOffset(int x, int y) {
    return 64 * (2 * (y >> 3) + (x >> 3)) + 8 * (y & 7) + (x & 7);
}

// Stores an N x N prediction at (x0, y0) of a quadrant-layout area, adding
// the residual (same layout) when asked; the sum wraps at 16 bits like the
// SIMD lanes before it is clipped.
template <int N>
void StoreBlock(uint8_t* samples, const int* pred, const int16_t* residual, bool addResidual,
                int x0, int y0) {
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const int off = LumaOffset(x0 + x, y0 + y);
            int v = pred[y * N + x];
            if (addResidual) v = static_cast<int16_t>(v + residual[off]);
            samples[off] = Clip1(v);
        }
    }
}

}  // namespace h264::intra
