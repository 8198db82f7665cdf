// Edge filters and block moves of the loop filter against a direct
// implementation of the standard's sample filtering, on random inputs.
#include <gtest/gtest.h>

#include <cstring>

#include "deblock_reference.h"
#include "kernel_sets.h"

namespace {

using h264test::KernelSetUnderTest;

using h264test::Clip3;
using h264test::ReferenceFilterLine;

// One instance runs per kernel set, each with its own kernel table and a fixed-seed generator, so
// a failing iteration repeats.
class DeblockKernels : public ::testing::TestWithParam<KernelSetUnderTest> {
protected:
    h264::H264KernelTable k = h264test::KernelsFor(GetParam());
    std::mt19937 rng{1234};
    // Both bounds are included.
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Samples near a random level, so that the thresholds are met often.
    void Smooth(uint8_t* b, int n) {
        const int base = Rand(0, 255), spread = Rand(1, 40);
        for (int i = 0; i < n; ++i) b[i] = uint8_t(Clip3(0, 255, base + Rand(-spread, spread)));
    }
};

// p holds four rows of eight columns from p3 down to p0, and q holds four rows from q0 to q3;
// column c is one line across the edge.
TEST_P(DeblockKernels, LumaNormalAndStrongFollowTheStandard) {
    for (int iter = 0; iter < 3000; ++iter) {
        uint8_t p[32], q[32];
        Smooth(p, 32);
        Smooth(q, 32);
        const bool strong = iter % 3 == 0;
        const int alpha = Rand(0, 255), beta = Rand(0, 18);
        // Each tc0 entry covers two columns (lane c >> 1); lanes 0 and 1 share one value and lanes
        // 2 and 3 another.
        uint8_t tc0[4] = {uint8_t(Rand(0, 25)), 0, uint8_t(Rand(0, 25)), 0};
        tc0[1] = tc0[0];
        tc0[3] = tc0[2];
        // alpha is replicated into the four lane bytes; clearing a byte switches that lane off,
        // and the reference then uses bS 0 for both of its columns.
        uint32_t packed = uint32_t(alpha) * 0x01010101u;
        int laneOn[4];
        for (int lane = 0; lane < 4; ++lane) {
            laneOn[lane] = strong || Rand(0, 3) != 0;
            if (!laneOn[lane]) packed &= ~(0xFFu << (8 * lane));
        }
        // The kernels work on copies so that the untouched p and q can feed the reference.
        uint8_t pk[32], qk[32];
        std::memcpy(pk, p, 32);
        std::memcpy(qk, q, 32);
        if (strong)
            k.DeblockLumaStrong(pk, qk, uint32_t(alpha), uint32_t(beta));
        else
            k.DeblockLumaNormal(pk, qk, packed, uint32_t(beta), tc0);
        for (int c = 0; c < 8; ++c) {
            int line[8];
            for (int r = 0; r < 4; ++r) line[r] = p[8 * r + c], line[4 + r] = q[8 * r + c];
            // Any bS from 1 to 3 selects the standard's normal filter; DeblockLumaStrong takes
            // alpha unpacked, so every lane is on.
            const int bS = strong ? 4 : (laneOn[c >> 1] ? 1 : 0);
            ReferenceFilterLine(line, bS, alpha, beta, tc0[c >> 1], false);
            for (int r = 0; r < 4; ++r) {
                ASSERT_EQ(pk[8 * r + c], line[r])
                    << "iter " << iter << " col " << c << " p" << 3 - r;
                ASSERT_EQ(qk[8 * r + c], line[4 + r])
                    << "iter " << iter << " col " << c << " q" << r;
            }
        }
    }
}

// Each chroma plane has two rows per side (p1, p0 and q0, q1), and the zeros at the ends of line
// stand for samples the chroma filter does not use.
TEST_P(DeblockKernels, ChromaNormalAndStrongFollowTheStandard) {
    for (int iter = 0; iter < 3000; ++iter) {
        const bool strong = iter % 3 == 0;
        const bool four = iter % 2 == 1;  // the 4-column members
        uint8_t pu[16], qu[16], pv[16], qv[16];
        Smooth(pu, 16);
        Smooth(qu, 16);
        Smooth(pv, 16);
        Smooth(qv, 16);
        const int alphaU = Rand(0, 255), betaU = Rand(0, 18);
        const int alphaV = Rand(0, 255), betaV = Rand(0, 18);
        // Entries 0 to 3 are for Cb and entries 4 to 7 for Cr.
        uint8_t tc0[8];
        for (uint8_t& t : tc0) t = uint8_t(Rand(0, 25));
        uint32_t packedU = uint32_t(alphaU) * 0x01010101u, packedV = uint32_t(alphaV) * 0x01010101u;
        int laneOn[4] = {1, 1, 1, 1};
        // Lanes are switched off only for the 8-column normal member; the other members take alpha
        // unpacked.
        if (!strong && !four) {
            for (int lane = 0; lane < 4; ++lane) {
                laneOn[lane] = Rand(0, 3) != 0;
                if (!laneOn[lane]) {
                    packedU &= ~(0xFFu << (8 * lane));
                    packedV &= ~(0xFFu << (8 * lane));
                }
            }
        }
        uint8_t pku[16], qku[16], pkv[16], qkv[16];
        std::memcpy(pku, pu, 16);
        std::memcpy(qku, qu, 16);
        std::memcpy(pkv, pv, 16);
        std::memcpy(qkv, qv, 16);
        const int columns = four ? 4 : 8;
        if (strong && four)
            k.DeblockChromaStrong4(pku, qku, pkv, qkv, alphaU, betaU, alphaV, betaV);
        else if (strong)
            k.DeblockChromaStrong(pku, qku, pkv, qkv, alphaU, betaU, alphaV, betaV);
        else if (four)
            k.DeblockChromaNormal4(pku, qku, pkv, qkv, alphaU, betaU, alphaV, betaV, tc0);
        else
            k.DeblockChromaNormal(pku, qku, pkv, qkv, packedU, betaU, packedV, betaV, tc0, 8);
        for (int plane = 0; plane < 2; ++plane) {
            const uint8_t* p = plane ? pv : pu;
            const uint8_t* q = plane ? qv : qu;
            const uint8_t* pk = plane ? pkv : pku;
            const uint8_t* qk = plane ? qkv : qku;
            for (int c = 0; c < 8; ++c) {
                int line[8] = {0, 0, p[c], p[8 + c], q[c], q[8 + c], 0, 0};
                // The 4-column members use one tc0 per column, and the 8-column members use one
                // per column pair.
                const int tc = four ? tc0[4 * plane + c % 4] : tc0[4 * plane + (c >> 1)];
                // Columns 4 to 7 of the 4-column members get bS 0 and must stay unchanged.
                const int bS = c >= columns ? 0 : (strong ? 4 : (laneOn[c >> 1] ? 2 : 0));
                ReferenceFilterLine(line, bS, plane ? alphaV : alphaU, plane ? betaV : betaU, tc,
                                    true);
                ASSERT_EQ(pk[c], line[2]) << iter << " plane " << plane << " col " << c;
                ASSERT_EQ(pk[8 + c], line[3]) << iter << " plane " << plane << " col " << c;
                ASSERT_EQ(qk[c], line[4]) << iter << " plane " << plane << " col " << c;
                ASSERT_EQ(qk[8 + c], line[5]) << iter << " plane " << plane << " col " << c;
            }
        }
    }
}

TEST_P(DeblockKernels, EdgeCasesOfTheThresholds) {
    // |p1 - p0| equal to beta is not filtered: the comparisons are strict.
    uint8_t p[32], q[32];
    std::memset(p, 100, 32);
    std::memset(q, 104, 32);
    // Rows 16 to 23 are p1, so |p1 - p0| = 6 equals beta while |p0 - q0| = 4 is below alpha 10.
    for (int c = 0; c < 8; ++c) p[16 + c] = 100 + 6;  // p1 - p0 = 6 = beta
    uint8_t before[32];
    std::memcpy(before, q, 32);
    const uint8_t tc0[4] = {2, 2, 2, 2};
    k.DeblockLumaNormal(p, q, 0x0A0A0A0A, 6, tc0);
    EXPECT_EQ(std::memcmp(before, q, 32), 0);
    // tc0 0 still moves p0 and q0 by up to 2 when ap and aq are below beta.
    std::memset(p, 100, 32);
    std::memset(q, 110, 32);
    const uint8_t zero[4] = {0, 0, 0, 0};
    // With ap = aq = 0 < 10, tc = 0 + 1 + 1 = 2; delta = (40 - 10 + 4) >> 3 = 4, clipped to 2, so
    // p0 becomes 102 and q0 becomes 108.
    k.DeblockLumaNormal(p, q, 0x40404040, 10, zero);
    EXPECT_EQ(p[24], 102);
    EXPECT_EQ(q[0], 108);
    // Only the lowest alpha byte set: only columns 0 and 1 change.
    std::memset(p, 100, 32);
    std::memset(q, 110, 32);
    // Lanes with alpha 0 fail |p0 - q0| < alpha, so only lane 0 (columns 0 and 1) filters.
    k.DeblockLumaNormal(p, q, 0x000000FF, 10, zero);
    EXPECT_EQ(p[24], 102);
    EXPECT_EQ(p[25], 102);
    EXPECT_EQ(p[26], 100);
    EXPECT_EQ(q[7], 110);
}

TEST_P(DeblockKernels, BlockMovesArePreciseAndInvertible) {
    uint8_t picture[24 * 20];
    for (size_t i = 0; i < sizeof(picture); ++i) picture[i] = uint8_t(Rand(0, 255));
    uint8_t original[sizeof(picture)];
    std::memcpy(original, picture, sizeof(picture));
    const int pitch = 24;
    uint8_t block[64];
    uint8_t* left = picture + 2 * pitch + 4;
    uint8_t* right = picture + 10 * pitch + 12;
    // Loading transposes: row c of block holds column c of left for c below 4, and column c - 4 of
    // right otherwise.
    k.DeblockLoadCols8x8(left, right, block, pitch);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(block[8 * c + r], left[r * pitch + c]);
            ASSERT_EQ(block[8 * (4 + c) + r], right[r * pitch + c]);
        }
    k.DeblockTranspose8x8(block);
    k.DeblockTranspose8x8(block);
    // Two transposes cancel, so storing back must restore every sample; the checks below on
    // original rely on this restore.
    k.DeblockStoreCols8x8(left, right, block, pitch);
    EXPECT_EQ(std::memcmp(original, picture, sizeof(picture)), 0);

    uint8_t t[64];
    for (int i = 0; i < 64; ++i) t[i] = uint8_t(i);
    k.DeblockTranspose8x8(t);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_EQ(t[8 * r + c], 8 * c + r);

    uint8_t l[32], rr[32];
    // Each of the four rows splits into its first eight samples in l and its next eight in rr.
    k.DeblockLoadRows4x16(l, rr, picture + pitch, pitch);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) {
            ASSERT_EQ(l[8 * r + c], picture[(1 + r) * pitch + c]);
            ASSERT_EQ(rr[8 * r + c], picture[(1 + r) * pitch + 8 + c]);
        }
    std::memset(l, 7, sizeof(l));
    std::memset(rr, 9, sizeof(rr));
    // Only three rows are written, so row 4 must keep its original samples.
    k.DeblockStoreRows3x16(l, rr, picture + pitch, pitch);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 16; ++c)
            ASSERT_EQ(picture[(1 + r) * pitch + c],
                      r < 3 ? (c < 8 ? 7 : 9) : original[(1 + r) * pitch + c]);
    uint8_t two[16];
    k.DeblockLoadRows2x8(two, picture + 5 * pitch, pitch);
    EXPECT_EQ(std::memcmp(two, picture + 5 * pitch, 8), 0);
    EXPECT_EQ(std::memcmp(two + 8, picture + 6 * pitch, 8), 0);
    // two + 8 holds row 6, so row 12 must now equal it.
    k.DeblockStoreRow8(two + 8, picture + 12 * pitch);
    EXPECT_EQ(std::memcmp(picture + 12 * pitch, picture + 6 * pitch, 8), 0);
}

TEST_P(DeblockKernels, MacroblockStoresAndEvenOddMoves) {
    uint8_t work[256], u[64], v[64];
    // Since 7 is odd, i * 7 wraps to 256 distinct values, so any misplaced sample shows.
    for (int i = 0; i < 256; ++i) work[i] = uint8_t(i * 7);
    for (int i = 0; i < 64; ++i) u[i] = uint8_t(i), v[i] = uint8_t(200 - i);
    uint8_t picture[40 * 20] = {};
    // work holds four row-major 8x8 blocks in the order top-left, top-right, bottom-left,
    // bottom-right; for example, y 9 and x 3 is work[64 * 2 + 8 + 3].
    k.StoreLumaMb(picture + 40 + 3, work, 40);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(picture[(1 + y) * 40 + 3 + x],
                      work[64 * (2 * (y / 8) + x / 8) + 8 * (y % 8) + x % 8]);
    uint8_t pu[20 * 10] = {}, pv[20 * 10] = {};
    k.StoreChromaMb(pu + 21, pv + 21, u, v, 20);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(pu[(1 + y) * 20 + 1 + x], u[8 * y + x]);
            ASSERT_EQ(pv[(1 + y) * 20 + 1 + x], v[8 * y + x]);
        }
    uint8_t src[16], split[16], merged[8];
    for (int i = 0; i < 16; ++i) src[i] = uint8_t(i);
    // Each 8-sample row becomes its even-position samples followed by its odd-position ones.
    k.DeblockSplitEvenOdd2Rows(split, src);
    const uint8_t wantSplit[16] = {0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15};
    EXPECT_EQ(std::memcmp(split, wantSplit, 16), 0);
    k.DeblockMergeEvenOdd1Row(split, merged);
    EXPECT_EQ(std::memcmp(merged, src, 8), 0);
    uint8_t rows[256], halves[64], back[256];
    for (int i = 0; i < 256; ++i) rows[i] = uint8_t(i);
    std::memcpy(back, rows, 256);
    k.DeblockSplitEvenOdd4Rows(halves, rows);
    // The spot checks show halves[0] from rows[0], halves[4] from rows[128], and halves[32] from
    // rows[1].
    EXPECT_EQ(halves[0], 0);
    EXPECT_EQ(halves[4], 128);
    EXPECT_EQ(halves[32], 1);
    // Clearing the first 24 bytes of each 128-byte half leaves the merge of three rows to rewrite
    // them; all other bytes already match.
    std::memset(back, 0, 24);
    std::memset(back + 128, 0, 24);
    k.DeblockMergeEvenOdd3Rows(halves, back);
    EXPECT_EQ(std::memcmp(back, rows, 256), 0);
}

// KernelSetName names each instance after its kernel set.
INSTANTIATE_TEST_SUITE_P(Sets, DeblockKernels, ::testing::ValuesIn(h264test::KernelSetsUnderTest()),
                         h264test::KernelSetName);

}  // namespace
