// Where each sample of a directional Intra_4x4 or Intra_8x8 prediction comes
// from, for members that first lay the block's edge out as one run of bytes
// and filter that run as a whole. The run holds p[-1, N-1] twice, then
// p[-1, N-1] down to p[-1, 0], the corner, p[0..2N-1, -1] and p[2N-1, -1]
// again: every formula's taps are neighbours in it, and the formulas' end
// cases become ordinary taps over a repeated sample. The buffer holds the
// run, its two-tap averages and its three-tap filtering, each section at a
// fixed offset.
#pragma once

#include <array>
#include <cstdint>

#include "intra_directional.h"

namespace h264::intra {

// Sections of the source buffer; the run has a spare byte in front so that
// a filter may read one byte before it.
constexpr int kRunAt = 16;
constexpr int kTap2At = 64;  // byte i: (run[i] + run[i + 1] + 1) >> 1
constexpr int kTap3At = 96;  // byte i: (run[i - 1] + 2 run[i] + run[i + 1] + 2) >> 2
constexpr int kSourceBytes = 128;

// Positions in the run; x = -1 and y = -1 both give the corner.
template <int N>
constexpr int RunT(int x) {
    return N + 2 + x;
}
template <int N>
constexpr int RunL(int y) {
    return N - y;
}

// The source of sample (x, y) of mode m (not DC), in the order of the
// portable formulas (PredictSample).
template <int N>
constexpr int SourceOf(int m, int x, int y) {
    switch (m) {
        case kVertical:
            return kRunAt + RunT<N>(x);
        case kHorizontal:
            return kRunAt + RunL<N>(y);
        case kDiagDownLeft:
            return kTap3At + RunT<N>(x + y + 1);
        case kDiagDownRight:
            return kTap3At + RunT<N>(x - y - 1);
        case kVerticalRight: {
            const int z = 2 * x - y, k = x - (y >> 1);
            if (z >= 0) return ((z & 1) == 0 ? kTap2At : kTap3At) + RunT<N>(k - 1);
            if (z == -1) return kTap3At + RunT<N>(-1);
            return kTap3At + RunL<N>(y - 2 * x - 2);
        }
        case kHorizontalDown: {
            const int z = 2 * y - x, k = y - (x >> 1);
            if (z >= 0 && (z & 1) == 0) return kTap2At + RunL<N>(k);
            if (z >= 0) return kTap3At + RunL<N>(k - 1);
            if (z == -1) return kTap3At + RunL<N>(-1);
            return kTap3At + RunT<N>(x - 2 * y - 2);
        }
        case kVerticalLeft: {
            const int k = x + (y >> 1);
            return (y & 1) == 0 ? kTap2At + RunT<N>(k) : kTap3At + RunT<N>(k + 1);
        }
        case kHorizontalUp: {
            const int z = x + 2 * y, k = y + (x >> 1);
            if (z < 2 * N - 3) return ((z & 1) == 0 ? kTap2At : kTap3At) + RunL<N>(k + 1);
            if (z == 2 * N - 3) return kTap3At + RunL<N>(N - 1);
            return kRunAt + RunL<N>(N - 1);
        }
        default:
            return kRunAt;
    }
}

// The sources of one mode's N x N samples, in raster order.
template <int N>
constexpr std::array<uint8_t, N * N> SourcesOf(int m) {
    std::array<uint8_t, N * N> s{};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) s[N * y + x] = static_cast<uint8_t>(SourceOf<N>(m, x, y));
    return s;
}

}  // namespace h264::intra
