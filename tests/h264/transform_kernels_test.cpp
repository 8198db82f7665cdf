// Inverse transforms against the standard's equations written out element
// by element, on random coefficient blocks within the conforming range.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel_sets.h"

namespace {

using h264test::KernelSetUnderTest;

// 8.5.12.2, as the equations stand: e, f, g, h per row, then per column.
void Reference4x4(const int16_t* d, int* r) {
    // The row pass results go in f and the column pass results in h. Both are int arrays, so no
    // intermediate wraps at 16 bits the way a kernel's might.
    int f[4][4], h[4][4];
    for (int i = 0; i < 4; ++i) {
        // Row i of the input is row-major at d[4*i + j]. Odd-position inputs are halved with an
        // arithmetic shift, which floors, so -3 >> 1 gives -2, as the equations require.
        const int e0 = d[4 * i + 0] + d[4 * i + 2];
        const int e1 = d[4 * i + 0] - d[4 * i + 2];
        const int e2 = (d[4 * i + 1] >> 1) - d[4 * i + 3];
        const int e3 = d[4 * i + 1] + (d[4 * i + 3] >> 1);
        f[i][0] = e0 + e3;
        f[i][1] = e1 + e2;
        f[i][2] = e1 - e2;
        f[i][3] = e0 - e3;
    }
    // The same butterfly runs down each column of f, so the row pass must finish first.
    for (int j = 0; j < 4; ++j) {
        const int g0 = f[0][j] + f[2][j];
        const int g1 = f[0][j] - f[2][j];
        const int g2 = (f[1][j] >> 1) - f[3][j];
        const int g3 = f[1][j] + (f[3][j] >> 1);
        h[0][j] = g0 + g3;
        h[1][j] = g1 + g2;
        h[2][j] = g1 - g2;
        h[3][j] = g0 - g3;
    }
    // The result is rounded with (x + 32) >> 6, which floors for negatives: 31 gives 0, 32 gives 1
    // and -33 gives -1.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[4 * i + j] = (h[i][j] + 32) >> 6;
}

// 8.5.13.2 for one row or column of eight values.
void Reference8(const int* d, int* out) {
    // The even part is built from d[0], d[2], d[4] and d[6], and the odd part from d[1], d[3],
    // d[5] and d[7].
    const int a0 = d[0] + d[4], a4 = d[0] - d[4];
    const int a2 = (d[2] >> 1) - d[6], a6 = d[2] + (d[6] >> 1);
    const int b0 = a0 + a6, b2 = a4 + a2, b4 = a4 - a2, b6 = a0 - a6;
    const int a1 = -d[3] + d[5] - d[7] - (d[7] >> 1);
    const int a3 = d[1] + d[7] - d[3] - (d[3] >> 1);
    const int a5 = -d[1] + d[7] + d[5] + (d[5] >> 1);
    const int a7 = d[3] + d[5] + d[1] + (d[1] >> 1);
    const int b1 = a1 + (a7 >> 2), b7 = a7 - (a1 >> 2), b3 = a3 + (a5 >> 2), b5 = (a3 >> 2) - a5;
    // The outputs pair up as mirrors: b0 + b7 comes first and b0 - b7 comes last.
    const int o[8] = {b0 + b7, b2 + b5, b4 + b3, b6 + b1, b6 - b1, b4 - b3, b2 - b5, b0 - b7};
    for (int i = 0; i < 8; ++i) out[i] = o[i];
}

// Each row and then each column is copied into an int array, so Reference8 serves both passes
// without 16-bit storage in between.
void Reference8x8(const int16_t* d, int* r) {
    int g[8][8], m[8][8];
    for (int i = 0; i < 8; ++i) {
        int row[8];
        for (int j = 0; j < 8; ++j) row[j] = d[8 * i + j];
        Reference8(row, g[i]);
    }
    for (int j = 0; j < 8; ++j) {
        int col[8], out[8];
        for (int i = 0; i < 8; ++i) col[i] = g[i][j];
        Reference8(col, out);
        for (int i = 0; i < 8; ++i) m[i][j] = out[i];
    }
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) r[8 * i + j] = (m[i][j] + 32) >> 6;
}

class TransformKernels : public ::testing::TestWithParam<KernelSetUnderTest> {
protected:
    // The table under test comes from the suite parameter. The fixed seed makes every run draw the
    // same blocks.
    h264::H264KernelTable k = h264test::KernelsFor(GetParam());
    std::mt19937 rng{99};
    // The value is drawn uniformly from [-range, range], with both ends included.
    int16_t Coefficient(int range) {
        return int16_t(std::uniform_int_distribution<int>(-range, range)(rng));
    }
};

TEST_P(TransformKernels, Idct4x4MatchesTheStandard) {
    for (int iter = 0; iter < 20000; ++iter) {
        int16_t c[16];
        // Every fourth iteration uses the wider range of 2000.
        const int range = iter % 4 == 0 ? 2000 : 300;  // intermediates stay within 16 bits
        // On every third iteration, indices 6 to 15 are zero (&v - c is the index), which gives
        // sparse blocks.
        for (int16_t& v : c) v = iter % 3 == 0 && (&v - c) > 5 ? 0 : Coefficient(range);
        // The output rows are 8 apart and prefilled with 0x5A5A, so any write outside columns 0 to
        // 3 shows.
        alignas(16) int16_t out[32];
        for (int16_t& v : out) v = 0x5A5A;
        k.Idct4x4(c, out);
        int want[16];
        Reference4x4(c, want);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) ASSERT_EQ(out[8 * i + j], want[4 * i + j]) << iter;
            for (int j = 4; j < 8; ++j) ASSERT_EQ(out[8 * i + j], 0x5A5A) << "untouched";
        }
    }
}

// Coefficients around the largest magnitude whose sums still fit 16 bits
// (2047), every sign mixed: the outputs reach about 25,000.
TEST_P(TransformKernels, Idct4x4AtTheEdgeOfSixteenBitSums) {
    for (int iter = 0; iter < 4000; ++iter) {
        int16_t c[16];
        // Each coefficient has a magnitude of 2046 to 2049 and a random sign.
        for (int16_t& v : c) v = int16_t((rng() & 1 ? 1 : -1) * (2046 + int(rng() % 4)));
        alignas(16) int16_t out[32];
        k.Idct4x4(c, out);
        int want[16];
        Reference4x4(c, want);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) ASSERT_EQ(out[8 * i + j], want[4 * i + j]) << iter;
    }
}

TEST_P(TransformKernels, Idct8x8MatchesTheStandard) {
    for (int iter = 0; iter < 5000; ++iter) {
        int16_t c[64];
        const int range = iter % 4 == 0 ? 1000 : 150;
        // On every third iteration, indices 21 to 63 are zero.
        for (int16_t& v : c) v = iter % 3 == 0 && (&v - c) > 20 ? 0 : Coefficient(range);
        alignas(16) int16_t out[64];
        // The 8x8 output is contiguous with a pitch of 8, so it is compared index by index.
        k.Idct8x8(c, out);
        int want[64];
        Reference8x8(c, want);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], want[i]) << iter << " at " << i;
    }
}

TEST_P(TransformKernels, DcOnlyBlocksFloor) {
    // These values sit on either side of the rounding steps: 31 gives 0, 32 gives 1, -32 gives 0,
    // -33 gives -1 and 64 gives 1.
    for (int dc : {64, 31, 32, -32, -33}) {
        // Aggregate initialisation zeroes every coefficient but the DC. Through Reference4x4, that
        // makes each output sample (dc + 32) >> 6.
        int16_t c4[16] = {int16_t(dc)}, c8[64] = {int16_t(dc)};
        alignas(16) int16_t r4[32], r8[64];
        k.Idct4x4(c4, r4);
        k.Idct8x8(c8, r8);
        const int16_t want = int16_t((dc + 32) >> 6);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(r4[8 * i + j], want) << dc;
        for (int16_t v : r8) EXPECT_EQ(v, want) << dc;
    }
}

// The transform added to a prediction in place: the standard's residual
// plus the sample, clipped, in a block of a wider picture whose other
// samples stay; DC-only blocks (the member's short way) among them.
TEST_P(TransformKernels, Idct4x4ReconAddsTheResidualToThePrediction) {
    // The picture has 4 rows with a pitch of 20, and the block is written at column 3, so it
    // covers columns 3 to 6.
    constexpr int kPitch = 20;
    for (int iter = 0; iter < 20000; ++iter) {
        int16_t c[16];
        const int range = iter % 4 == 0 ? 2000 : 300;
        // On every third iteration only the DC is nonzero.
        for (int16_t& v : c) v = iter % 3 == 0 && (&v - c) > 0 ? 0 : Coefficient(range);
        uint8_t picture[4 * kPitch], before[4 * kPitch];
        // On every fifth iteration the samples are only 0 or 255, which drives the clipping at
        // both ends.
        for (uint8_t& p : picture) p = uint8_t(iter % 5 == 0 ? (rng() & 1) * 255 : rng());
        std::memcpy(before, picture, sizeof(picture));
        k.Idct4x4Recon(c, picture + 3, kPitch);
        int want[16];
        Reference4x4(c, want);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < kPitch; ++j) {
                const int at = i * kPitch + j;
                if (j < 3 || j >= 7) {
                    ASSERT_EQ(picture[at], before[at]) << "untouched";
                    continue;
                }
                // The expected sample is the old sample plus the reference residual at column j -
                // 3, clipped to the range 0 to 255.
                const int sum = before[at] + want[4 * i + j - 3];
                ASSERT_EQ(picture[at], sum < 0 ? 0 : (sum > 255 ? 255 : sum)) << iter;
            }
        }
    }
}

// Four DC-only chroma blocks added at once: each block's samples get the
// DC's rounding, also for DCs at the ends of 16 bits (whose rounding sum
// does not fit 16 bits).
TEST_P(TransformKernels, ChromaDcReconAddsEachBlocksRounding) {
    // The picture has 8 rows with a pitch of 12. Four 4x4 blocks start at column 2 and cover
    // columns 2 to 9.
    constexpr int kPitch = 12;
    for (int iter = 0; iter < 5000; ++iter) {
        int16_t dc[4];
        // On every seventh iteration each DC is 32767 or -32768. Since 32767 + 32 does not fit in
        // int16, the expected value is computed in int.
        for (int16_t& v : dc)
            v = iter % 7 == 0 ? int16_t(rng() & 1 ? 32767 : -32768)
                              : Coefficient(iter % 2 ? 600 : 20000);
        uint8_t picture[8 * kPitch], before[8 * kPitch];
        for (uint8_t& p : picture) p = uint8_t(rng());
        std::memcpy(before, picture, sizeof(picture));
        k.ChromaDcRecon(dc, picture + 2, kPitch);
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < kPitch; ++j) {
                const int at = i * kPitch + j;
                if (j < 2 || j >= 10) {
                    ASSERT_EQ(picture[at], before[at]) << "untouched";
                    continue;
                }
                const int x = j - 2;
                // The DCs are in raster order of the blocks. For example, row 5 at x = 6 uses
                // dc[2*1 + 1], the bottom-right block.
                const int sum = before[at] + ((dc[2 * (i / 4) + x / 4] + 32) >> 6);
                ASSERT_EQ(picture[at], sum < 0 ? 0 : (sum > 255 ? 255 : sum)) << iter;
            }
        }
    }
}

// The suite runs once for each kernel set and takes its name from KernelSetName.
INSTANTIATE_TEST_SUITE_P(Sets, TransformKernels,
                         ::testing::ValuesIn(h264test::KernelSetsUnderTest()),
                         h264test::KernelSetName);

}  // namespace
