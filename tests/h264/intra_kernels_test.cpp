// Intra prediction kernels against the standard's prediction equations,
// written per mode over p[x, y] with the standard's availability rules, on
// random neighbours, residuals and availabilities.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "kernel_sets.h"

namespace {

using h264::ChromaWorkBlock;
using h264::LumaWorkArea;
using h264test::KernelSetUnderTest;

// Clips to the 8-bit sample range, as the standard's Clip1 does for 8-bit samples.
int Clip1(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
// Layout of the work area: four 8x8 quadrants of 64 samples each, with quadrants in raster order
// and raster order within each. For example, (9, 3) lies in quadrant 1: 64 + 8 × 3 + 1 = 89.
int QuadrantOffset(int x, int y) {
    return 64 * (2 * (y / 8) + x / 8) + 8 * (y % 8) + x % 8;
}
// Decoding index of the 4x4 block holding (x, y): four per quadrant, in zig-zag order inside it.
// For example, (12, 4) gives quadrant 1 (4), lower half (2) and right half (1), so 7.
int Block4x4At(int x, int y) {
    return 4 * (2 * (y / 8) + x / 8) + 2 * ((y / 4) % 2) + (x / 4) % 2;
}

// A macroblock with its neighbours: samples already reconstructed (raster),
// the row above (24 samples with the top-right ones), the left column, the
// corner, and which neighbouring macroblocks are available.
struct Scene {
    // Raster samples of the macroblock, indexed [y][x]. Inner blocks decoded earlier take their
    // neighbours from here.
    int mb[16][16];
    // Entries 0 to 15 lie above the macroblock and 16 to 23 above-right.
    int top[24];
    int left[16];
    int corner;
    bool availLeft, availTop, availTopRight, availTopLeft;
    // Luma residual in work-area order (QuadrantOffset). The chroma test reuses entries 0 to 63
    // for u and 64 to 127 for v.
    int16_t residual[256];
    // Bits 0 to 3 mark coded luma quadrants, and the bits above them mark coded chroma.
    uint32_t codedMask;
};

// Samples cluster around a random base within a random spread, so both flat and noisy
// neighbourhoods occur.
Scene RandomScene(std::mt19937& rng) {
    auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Scene s;
    const int base = r(0, 255), spread = r(0, 255);
    auto sample = [&] { return Clip1(base + r(-spread, spread)); };
    for (auto& row : s.mb)
        for (int& v : row) v = sample();
    for (int& v : s.top) v = sample();
    for (int& v : s.left) v = sample();
    s.corner = sample();
    // Left and top are each available three times in four. Top-right needs top, and top-left needs
    // both top and left, so the scene never pairs a corner with a missing side.
    s.availLeft = r(0, 3) != 0;
    s.availTop = r(0, 3) != 0;
    s.availTopRight = s.availTop && r(0, 1);
    s.availTopLeft = s.availTop && s.availLeft && r(0, 3) != 0;
    // Residuals reach ±300, past the sample range, so clipping is exercised in both directions.
    for (int16_t& v : s.residual) v = int16_t(r(-300, 300));
    // Six random bits: four luma quadrants and the chroma bits.
    s.codedMask = uint32_t(r(0, 63));
    return s;
}

// The work area as the macroblock layer fills it for the kernels.
void Fill(const Scene& s, LumaWorkArea* w) {
    // Zeroing first leaves every byte that is not set below at a fixed value.
    std::memset(w, 0, sizeof(*w));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) w->samples[QuadrantOffset(x, y)] = uint8_t(s.mb[y][x]);
    for (int i = 0; i < 16; ++i) {
        w->left[i] = uint8_t(s.left[i]);
        w->top[i] = uint8_t(s.top[i]);
    }
    for (int i = 0; i < 8; ++i)
        w->topRight[i] = uint8_t(s.availTopRight ? s.top[16 + i] : s.top[15]);
    w->corner = uint8_t(s.corner);
    w->availInside = 1;
    w->availTopLeft = s.availTopLeft;
    w->availTop = s.availTop;
    w->availLeft = s.availLeft;
    // All four bands of the left edge follow the single left availability of the scene.
    std::memset(w->availLeftBand, s.availLeft, 4);
}

// p[x, y] of an NxN block at (x0, y0): value, or -1 when not available.
// Blocks inside the macroblock are available when decoded earlier.
int Neighbour(const Scene& s, int x0, int y0, int x, int y,
              const std::function<bool(int, int)>& decoded) {
    // The row above splits into three parts: the corner (X < 0), the top (X < 16), and the
    // top-right (16 to 23). Samples right of the macroblock below that row are never available.
    const int X = x0 + x, Y = y0 + y;
    if (Y < 0) {
        if (X < 0) return s.availTopLeft ? s.corner : -1;
        if (X < 16) return s.availTop ? s.top[X] : -1;
        return s.availTopRight ? s.top[X] : -1;
    }
    if (X < 0) return s.availLeft ? s.left[Y] : -1;
    if (X >= 16) return -1;
    return decoded(X, Y) ? s.mb[Y][X] : -1;
}

// The standard's equations of the eight directional modes (8.3.1.2.x and
// 8.3.2.2.x) for an NxN block over p[x, -1] = T(x) and p[-1, y] = L(y), the
// corner at index -1; false when the mode needs samples that are missing.
template <int N, typename TF, typename LF>
bool Directional(int mode, int x, int y, TF T, LF L, bool top, bool left, bool corner, int* v) {
    // Modes follow the standard's numbering: 0 vertical, 1 horizontal, 3 diagonal down-left, 4
    // diagonal down-right, 5 vertical-right, 6 horizontal-down, 7 vertical-left, and default 8
    // horizontal-up. DC (2) is left to the callers. *v may be set from missing (−1) samples even
    // when false is returned; callers then discard the block.
    switch (mode) {
        case 0:
            *v = T(x);
            return top;
        case 1:
            *v = L(y);
            return left;
        // Only the last sample uses the shorter filter. For N = 4, (3, 3) gives (T(6) + 3 T(7) +
        // 2) >> 2.
        case 3:
            *v = (x == N - 1 && y == N - 1) ? (T(2 * N - 2) + 3 * T(2 * N - 1) + 2) >> 2
                                            : (T(x + y) + 2 * T(x + y + 1) + T(x + y + 2) + 2) >> 2;
            return top;
        case 4:
            // Above the diagonal only top samples are used and below it only left ones, while the
            // diagonal itself goes through the corner, T(−1).
            if (x > y)
                *v = (T(x - y - 2) + 2 * T(x - y - 1) + T(x - y) + 2) >> 2;
            else if (x < y)
                *v = (L(y - x - 2) + 2 * L(y - x - 1) + L(y - x) + 2) >> 2;
            else
                *v = (T(0) + 2 * T(-1) + L(0) + 2) >> 2;
            return top && left && corner;
        case 5: {
            // With N = 4, (1, 0) gives z = 2, which is even, so (T(0) + T(1) + 1) >> 1. (0, 1)
            // gives z = −1, which goes through the corner.
            const int z = 2 * x - y;
            if (z >= 0 && z % 2 == 0)
                *v = (T(x - (y >> 1) - 1) + T(x - (y >> 1)) + 1) >> 1;
            else if (z >= 0)
                *v = (T(x - (y >> 1) - 2) + 2 * T(x - (y >> 1) - 1) + T(x - (y >> 1)) + 2) >> 2;
            else if (z == -1)
                *v = (L(0) + 2 * L(-1) + T(0) + 2) >> 2;
            else
                *v = (L(y - 2 * x - 1) + 2 * L(y - 2 * x - 2) + L(y - 2 * x - 3) + 2) >> 2;
            return top && left && corner;
        }
        case 6: {
            const int z = 2 * y - x;
            if (z >= 0 && z % 2 == 0)
                *v = (L(y - (x >> 1) - 1) + L(y - (x >> 1)) + 1) >> 1;
            else if (z >= 0)
                *v = (L(y - (x >> 1) - 2) + 2 * L(y - (x >> 1) - 1) + L(y - (x >> 1)) + 2) >> 2;
            else if (z == -1)
                *v = (L(0) + 2 * L(-1) + T(0) + 2) >> 2;
            else
                *v = (T(x - 2 * y - 1) + 2 * T(x - 2 * y - 2) + T(x - 2 * y - 3) + 2) >> 2;
            return top && left && corner;
        }
        case 7:
            if (y % 2 == 0)
                *v = (T(x + (y >> 1)) + T(x + (y >> 1) + 1) + 1) >> 1;
            else
                *v = (T(x + (y >> 1)) + 2 * T(x + (y >> 1) + 1) + T(x + (y >> 1) + 2) + 2) >> 2;
            return top;
        default: {
            // With N = 4, z = 5 is the boundary case (L(2) + 3 L(3) + 2) >> 2, and larger z
            // repeats L(3).
            const int z = x + 2 * y;
            if (z < 2 * N - 3 && z % 2 == 0)
                *v = (L(y + (x >> 1)) + L(y + (x >> 1) + 1) + 1) >> 1;
            else if (z < 2 * N - 3)
                *v = (L(y + (x >> 1)) + 2 * L(y + (x >> 1) + 1) + L(y + (x >> 1) + 2) + 2) >> 2;
            else if (z == 2 * N - 3)
                *v = (L(N - 2) + 3 * L(N - 1) + 2) >> 2;
            else
                *v = L(N - 1);
            return left;
        }
    }
}

// 8.3.1.2: prediction of a 4x4 block, or false when the mode may not be used.
bool Reference4x4(const Scene& s, int block, int mode, int* pred) {
    // Block 7 gives x0 = 8 + 4 = 12 and y0 = 0 + 4 = 4, the inverse of Block4x4At.
    const int x0 = 8 * ((block / 4) % 2) + 4 * (block % 2),
              y0 = 8 * (block / 8) + 4 * ((block / 2) % 2);
    // Within the macroblock, only blocks with a lower decoding index are available.
    auto decoded = [block](int X, int Y) { return Block4x4At(X, Y) < block; };
    int t[8], l[4];
    for (int x = 0; x < 8; ++x) t[x] = Neighbour(s, x0, y0, x, -1, decoded);
    for (int y = 0; y < 4; ++y) l[y] = Neighbour(s, x0, y0, -1, y, decoded);
    const int c = Neighbour(s, x0, y0, -1, -1, decoded);
    // Top-right samples that are missing, beside a present top, repeat t[3]. This covers inner
    // blocks whose top-right block comes later in decoding order, such as block 3, as well as
    // blocks on the right edge.
    if (t[4] < 0 && t[3] >= 0)
        for (int x = 4; x < 8; ++x) t[x] = t[3];
    // Availability of a side is judged by its first sample, since a side is available or missing
    // as a whole.
    const bool top = t[0] >= 0, left = l[0] >= 0, corner = c >= 0;
    auto T = [&](int x) { return x < 0 ? c : t[x]; };
    auto L = [&](int y) { return y < 0 ? c : l[y]; };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            int& v = pred[4 * y + x];
            if (mode != 2) {
                if (!Directional<4>(mode, x, y, T, L, top, left, corner, &v)) return false;
            } else if (top && left) {
                // DC with both sides averages eight samples (+4, >> 3), with one side four samples
                // (+2, >> 2), and with neither it is 128.
                v = (t[0] + t[1] + t[2] + t[3] + l[0] + l[1] + l[2] + l[3] + 4) >> 3;
            } else {
                v = left  ? (l[0] + l[1] + l[2] + l[3] + 2) >> 2
                    : top ? (t[0] + t[1] + t[2] + t[3] + 2) >> 2
                          : 128;
            }
        }
    }
    return true;
}

// 8.3.2.2: filtered references and prediction of an 8x8 block.
bool Reference8x8(const Scene& s, int q, int mode, int* pred) {
    const int x0 = 8 * (q % 2), y0 = 8 * (q / 2);
    // Only quadrants with a lower index count as decoded.
    auto decoded = [q](int X, int Y) { return 2 * (Y / 8) + X / 8 < q; };
    int p[16], l[8];
    for (int x = 0; x < 16; ++x) p[x] = Neighbour(s, x0, y0, x, -1, decoded);
    for (int y = 0; y < 8; ++y) l[y] = Neighbour(s, x0, y0, -1, y, decoded);
    const int c = Neighbour(s, x0, y0, -1, -1, decoded);
    // The same top-right substitution as for 4x4, repeating p[7] over eight samples.
    if (p[8] < 0 && p[7] >= 0)
        for (int x = 8; x < 16; ++x) p[x] = p[7];
    const bool top = p[0] >= 0, left = l[0] >= 0, corner = c >= 0;
    // Reference samples are smoothed with a 1-2-1 filter before prediction. The ends use their own
    // weights, such as t2[15] = (p[14] + 3 p[15] + 2) >> 2, and a missing corner makes t2[0] = (3
    // p[0] + p[1] + 2) >> 2.
    int t2[16] = {}, l2[8] = {}, c2 = 0;
    if (top) {
        t2[0] = corner ? (c + 2 * p[0] + p[1] + 2) >> 2 : (3 * p[0] + p[1] + 2) >> 2;
        for (int x = 1; x < 15; ++x) t2[x] = (p[x - 1] + 2 * p[x] + p[x + 1] + 2) >> 2;
        t2[15] = (p[14] + 3 * p[15] + 2) >> 2;
    }
    if (corner) {
        // With only one side present the corner blends with that side 3:1. With neither side
        // present it stays unfiltered.
        if (!top || !left)
            c2 = top ? (3 * c + p[0] + 2) >> 2 : (left ? (3 * c + l[0] + 2) >> 2 : c);
        else
            c2 = (p[0] + 2 * c + l[0] + 2) >> 2;
    }
    if (left) {
        l2[0] = corner ? (c + 2 * l[0] + l[1] + 2) >> 2 : (3 * l[0] + l[1] + 2) >> 2;
        for (int y = 1; y < 7; ++y) l2[y] = (l[y - 1] + 2 * l[y] + l[y + 1] + 2) >> 2;
        l2[7] = (l[6] + 3 * l[7] + 2) >> 2;
    }
    auto T = [&](int x) { return x < 0 ? c2 : t2[x]; };
    auto L = [&](int y) { return y < 0 ? c2 : l2[y]; };
    int sumT = 0, sumL = 0;
    // DC uses only the first eight filtered top samples, never the top-right ones.
    for (int i = 0; i < 8; ++i) sumT += t2[i], sumL += l2[i];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int& v = pred[8 * y + x];
            if (mode != 2) {
                if (!Directional<8>(mode, x, y, T, L, top, left, corner, &v)) return false;
            } else {
                // Both sides give 16 samples (+8, >> 4), and one side gives 8 samples (+4, >> 3).
                v = top && left ? (sumT + sumL + 8) >> 4
                    : left      ? (sumL + 4) >> 3
                    : top       ? (sumT + 4) >> 3
                                : 128;
            }
        }
    }
    return true;
}

// 8.3.3 for the whole macroblock.
bool Reference16x16(const Scene& s, int mode, int* pred) {
    // A whole-macroblock prediction has no inner neighbours, so the scene's availabilities apply
    // directly.
    const bool top = s.availTop, left = s.availLeft;
    int sumT = 0, sumL = 0;
    for (int i = 0; i < 16; ++i) sumT += s.top[i], sumL += s.left[i];
    int H = 0, V = 0;
    for (int i = 0; i < 8; ++i) {
        // At i = 7 the index 6 − i is −1 and the corner is taken. For example, i = 0 contributes 1
        // × (top[8] − top[6]).
        H += (i + 1) * (s.top[8 + i] - (6 - i < 0 ? s.corner : s.top[6 - i]));
        V += (i + 1) * (s.left[8 + i] - (6 - i < 0 ? s.corner : s.left[6 - i]));
    }
    // The plane's slopes are scaled by 5 with rounding, so H = 64 gives b = (320 + 32) >> 6 = 5.
    const int a = 16 * (s.left[15] + s.top[15]), b = (5 * H + 32) >> 6, c = (5 * V + 32) >> 6;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int& v = pred[16 * y + x];
            switch (mode) {
                case 0:
                    if (!top) return false;
                    v = s.top[x];
                    break;
                case 1:
                    if (!left) return false;
                    v = s.left[y];
                    break;
                case 2:
                    // DC with both sides averages 32 samples (+16, >> 5), and one side 16 samples
                    // (+8, >> 4).
                    v = top && left ? (sumT + sumL + 16) >> 5
                        : left      ? (sumL + 8) >> 4
                        : top       ? (sumT + 8) >> 4
                                    : 128;
                    break;
                default:
                    if (!top || !left || !s.availTopLeft) return false;
                    v = Clip1((a + b * (x - 7) + c * (y - 7) + 16) >> 5);
            }
        }
    return true;
}

// 8.3.4 for one 8x8 chroma plane of 4:2:0 (neighbours from the scene's first
// eight samples of the top row and left column).
bool ReferenceChroma(const Scene& s, int mode, int* pred) {
    // The chroma modes are numbered differently from luma: 0 DC, 1 horizontal, 2 vertical, 3
    // plane.
    const bool top = s.availTop, left = s.availLeft;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int& v = pred[8 * y + x];
            // xO and yO give the origin of the 4x4 chroma block holding the sample, and each block
            // takes its own DC.
            const int xO = x & 4, yO = y & 4;
            int sumT = 0, sumL = 0;
            for (int i = 0; i < 4; ++i) sumT += s.top[xO + i], sumL += s.left[yO + i];
            switch (mode) {
                case 0:
                    // The blocks at (0, 0) and (4, 4) average both sides. The block at (4, 0)
                    // prefers its top and the block at (0, 4) its left, each falling back to the
                    // other side, then to 128.
                    if ((xO == 0 && yO == 0) || (xO > 0 && yO > 0)) {
                        v = top && left ? (sumT + sumL + 4) >> 3
                            : left      ? (sumL + 2) >> 2
                            : top       ? (sumT + 2) >> 2
                                        : 128;
                    } else if (xO > 0) {
                        v = top ? (sumT + 2) >> 2 : left ? (sumL + 2) >> 2 : 128;
                    } else {
                        v = left ? (sumL + 2) >> 2 : top ? (sumT + 2) >> 2 : 128;
                    }
                    break;
                case 1:
                    if (!left) return false;
                    v = s.left[y];
                    break;
                case 2:
                    if (!top) return false;
                    v = s.top[x];
                    break;
                default: {
                    if (!top || !left || !s.availTopLeft) return false;
                    int H = 0, V = 0;
                    for (int i = 0; i < 4; ++i) {
                        // At i = 3 the index 2 − i is −1 and the corner is taken. For example, i =
                        // 0 contributes top[4] − top[2].
                        H += (i + 1) * (s.top[4 + i] - (2 - i < 0 ? s.corner : s.top[2 - i]));
                        V += (i + 1) * (s.left[4 + i] - (2 - i < 0 ? s.corner : s.left[2 - i]));
                    }
                    const int a = 16 * (s.left[7] + s.top[7]);
                    // For 4:2:0 the plane's slopes scale by 34, and the block is centred at (3,
                    // 3), not at (7, 7) as for luma.
                    const int b = (34 * H + 32) >> 6, c = (34 * V + 32) >> 6;
                    v = Clip1((a + b * (x - 3) + c * (y - 3) + 16) >> 5);
                }
            }
        }
    return true;
}

// The NxN block at (x0, y0) of the work area equals the prediction plus
// the residual where coded, clipped.
::testing::AssertionResult BlockMatches(const LumaWorkArea& w, const int* pred, int n, int x0,
                                        int y0, const int16_t* residual, bool coded) {
    // The residual is indexed by the same work-area offset as the sample it corrects.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int off = QuadrantOffset(x0 + x, y0 + y);
            const int want = Clip1(pred[n * y + x] + (coded ? residual[off] : 0));
            if (w.samples[off] != want)
                return ::testing::AssertionFailure() << "sample (" << x << ", " << y << ") is "
                                                     << int(w.samples[off]) << ", not " << want;
        }
    return ::testing::AssertionSuccess();
}

class IntraKernels : public ::testing::TestWithParam<KernelSetUnderTest> {
protected:
    h264::H264KernelTable k = h264test::KernelsFor(GetParam());
    // A fixed seed makes every failure reproduce with the same scenes.
    std::mt19937 rng{2024};
};

TEST_P(IntraKernels, Luma4x4FollowsTheStandard) {
    int checked = 0;
    for (int iter = 0; iter < 300; ++iter) {
        const Scene s = RandomScene(rng);
        for (int block = 0; block < 16; ++block) {
            for (int mode = 0; mode < 9; ++mode) {
                int pred[16];
                if (!Reference4x4(s, block, mode, pred)) continue;
                alignas(16) LumaWorkArea w;
                Fill(s, &w);
                // A 4x4 kernel gets the block's decoding index and the whole coded mask, and it is
                // expected to read the bit of the quadrant holding the block.
                k.IntraPred4x4Table[mode](block, &w, s.residual, s.codedMask);
                const int x0 = 8 * ((block / 4) % 2) + 4 * (block % 2);
                const int y0 = 8 * (block / 8) + 4 * ((block / 2) % 2);
                const bool coded = (s.codedMask >> (block / 4)) & 1;
                ASSERT_TRUE(BlockMatches(w, pred, 4, x0, y0, s.residual, coded))
                    << "iter " << iter << " block " << block << " mode " << mode;
                ++checked;
            }
        }
    }
    // At most 300 × 16 × 9 = 43200 checks are possible. The bound keeps random availabilities from
    // skipping most modes unnoticed.
    EXPECT_GT(checked, 10000);
}

TEST_P(IntraKernels, Luma8x8FollowsTheStandard) {
    int checked = 0;
    for (int iter = 0; iter < 600; ++iter) {
        const Scene s = RandomScene(rng);
        for (int q = 0; q < 4; ++q) {
            for (int mode = 0; mode < 9; ++mode) {
                int pred[64];
                if (!Reference8x8(s, q, mode, pred)) continue;
                alignas(16) LumaWorkArea w;
                Fill(s, &w);
                k.IntraPred8x8Table[mode](q, &w, s.residual, s.codedMask);
                const bool coded = (s.codedMask >> q) & 1;
                ASSERT_TRUE(BlockMatches(w, pred, 8, 8 * (q % 2), 8 * (q / 2), s.residual, coded))
                    << "iter " << iter << " q " << q << " mode " << mode;
                ++checked;
            }
        }
    }
    // At most 600 × 4 × 9 = 21600 checks are possible.
    EXPECT_GT(checked, 5000);
}

TEST_P(IntraKernels, Luma16x16AndChromaFollowTheStandard) {
    int checked = 0;
    for (int iter = 0; iter < 1500; ++iter) {
        const Scene s = RandomScene(rng);
        for (int mode = 0; mode < 4; ++mode) {
            int pred[256];
            if (Reference16x16(s, mode, pred)) {
                alignas(16) LumaWorkArea w;
                Fill(s, &w);
                // The 16x16 kernel takes no coded mask, so BlockMatches always adds the residual.
                k.IntraPred16x16Table[mode](&w, s.residual);
                ASSERT_TRUE(BlockMatches(w, pred, 16, 0, 0, s.residual, true))
                    << "iter " << iter << " mode " << mode;
                ++checked;
            }
            int cpred[64];
            if (ReferenceChroma(s, mode, cpred)) {
                alignas(16) LumaWorkArea w;
                Fill(s, &w);
                // The luma work area is passed as well, filled from the same scene. The chroma
                // blocks receive the first eight top and left samples and the corner.
                alignas(16) ChromaWorkBlock u{}, v{};
                for (int i = 0; i < 8; ++i) {
                    u.left[i] = v.left[i] = uint8_t(s.left[i]);
                    u.top[i] = v.top[i] = uint8_t(s.top[i]);
                }
                u.corner = v.corner = uint8_t(s.corner);
                // Any nonzero chroma bit adds the residual to both planes, with v's residual
                // starting 64 entries after u's.
                const uint32_t chromaCoded = s.codedMask >> 4;
                k.IntraPredChromaTable[mode](&w, &u, &v, s.residual, s.residual + 64, chromaCoded);
                for (int i = 0; i < 64; ++i) {
                    // Chroma samples and residuals are compared in plain raster order, with no
                    // quadrant layout.
                    ASSERT_EQ(u.samples[i], Clip1(cpred[i] + (chromaCoded ? s.residual[i] : 0)))
                        << "iter " << iter << " chroma mode " << mode;
                    ASSERT_EQ(v.samples[i],
                              Clip1(cpred[i] + (chromaCoded ? s.residual[64 + i] : 0)));
                }
                ++checked;
            }
        }
    }
    // At most 1500 × 8 = 12000 checks are possible.
    EXPECT_GT(checked, 3000);
}

// Each kernel set gets its own named instantiation of every test above.
INSTANTIATE_TEST_SUITE_P(Sets, IntraKernels, ::testing::ValuesIn(h264test::KernelSetsUnderTest()),
                         h264test::KernelSetName);

}  // namespace
