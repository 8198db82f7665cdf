// Boundary-strength kernels against the standard's strength rules written
// over picture identities and vectors, on random motion records.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "kernel_sets.h"
#include "portable_set.h"

namespace {

using h264::MbContextRecord;
using h264::MbMotionRecord;
using h264test::KernelSetUnderTest;

// A reference picture as the rule sees it, id and tag together; the ordering lets a multiset
// compare both sides' pictures whatever list they came from.
struct Picture {
    int32_t id;
    uint8_t tag;
    bool operator<(const Picture& o) const { return id != o.id ? id < o.id : tag < o.tag; }
    bool operator==(const Picture& o) const { return id == o.id && tag == o.tag; }
};

// 8.7.2.1 for two inter blocks without coefficients: different pictures or
// numbers of vectors give 1; otherwise 1 unless the vectors can be paired
// up closely.
int ReferenceStrength(const MbMotionRecord& p, int p8, int p4, const MbMotionRecord& q, int q8,
                      int q4, int limit) {
    struct Pred {
        Picture pic;
        int mvx, mvy;
    };
    // One prediction per list whose reference index for the 8x8 block is not 255; the vector comes
    // from the 4x4 block.
    auto preds = [](const MbMotionRecord& r, int b8, int b4) {
        std::vector<Pred> v;
        if (r.refIdxL0[b8] != 255)
            v.push_back({{r.refIdL0[b8], r.refTagL0[b8]}, r.mvL0[b4][0], r.mvL0[b4][1]});
        if (r.refIdxL1[b8] != 255)
            v.push_back({{r.refIdL1[b8], r.refTagL1[b8]}, r.mvL1[b4][0], r.mvL1[b4][1]});
        return v;
    };
    const std::vector<Pred> a = preds(p, p8, p4), b = preds(q, q8, q4);
    // Different prediction counts give 1, and so does no prediction on either side.
    if (a.size() != b.size() || a.empty()) return 1;
    std::multiset<Picture> pa, pb;
    for (const Pred& x : a) pa.insert(x.pic);
    for (const Pred& x : b) pb.insert(x.pic);
    if (pa != pb) return 1;
    // Horizontal vectors must differ by less than 4, and vertical ones by less than limit (4 for
    // frames, 2 for fields, as the caller sets it).
    auto close = [limit](const Pred& x, const Pred& y) {
        return std::abs(x.mvx - y.mvx) < 4 && std::abs(x.mvy - y.mvy) < limit;
    };
    if (a.size() == 1) return close(a[0], b[0]) ? 0 : 1;
    // With two predictions on each side, either pairing may match. For example, if p has picture 5
    // in L0 and 7 in L1 and q the reverse, only the crossed pairing matches its pictures.
    const bool straight =
        a[0].pic == b[0].pic && a[1].pic == b[1].pic && close(a[0], b[0]) && close(a[1], b[1]);
    const bool crossed =
        a[0].pic == b[1].pic && a[1].pic == b[0].pic && close(a[0], b[1]) && close(a[1], b[0]);
    return straight || crossed ? 0 : 1;
}

class BsKernels : public ::testing::TestWithParam<KernelSetUnderTest> {
protected:
    // The parameter chooses the kernel set; the fixed seed repeats the same records on every run.
    h264::H264KernelTable k = h264test::KernelsFor(GetParam());
    std::mt19937 rng{7};
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Each 8x8 block gets no list, one list or both, with random picture ids and tags. Each 4x4
    // block gets vectors in -6..6, so vector differences fall on both sides of each limit.
    void RandomMotion(MbMotionRecord& m) {
        std::memset(&m, 0, sizeof(m));
        for (int b = 0; b < 4; ++b) {
            const int use = Rand(0, 3);  // none, L0, L1, both
            m.refIdxL0[b] = (use & 1) ? uint8_t(Rand(0, 2)) : 255;
            m.refIdxL1[b] = (use & 2) ? uint8_t(Rand(0, 2)) : 255;
            m.refIdL0[b] = Rand(0, 2);
            m.refIdL1[b] = Rand(0, 2);
            m.refTagL0[b] = uint8_t(Rand(0, 1));
            m.refTagL1[b] = uint8_t(Rand(0, 1));
        }
        for (int b = 0; b < 16; ++b)
            for (int c = 0; c < 2; ++c) {
                m.mvL0[b][c] = int16_t(Rand(-6, 6));
                m.mvL1[b][c] = int16_t(Rand(-6, 6));
            }
    }
};

TEST_P(BsKernels, MacroblockEdgesFollowTheRules) {
    // Blocks along each edge: the current macroblock's left column 0, 2, 8, 10 meets the
    // neighbour's right column 5, 7, 13, 15, and its top row 0, 1, 4, 5 meets the neighbour's
    // bottom row 10, 11, 14, 15.
    static const int kLeftCur[4] = {0, 2, 8, 10}, kLeftNb[4] = {5, 7, 13, 15};
    static const int kTopCur[4] = {0, 1, 4, 5}, kTopNb[4] = {10, 11, 14, 15};
    for (int iter = 0; iter < 4000; ++iter) {
        MbMotionRecord nb, cur;
        RandomMotion(nb);
        RandomMotion(cur);
        MbContextRecord nbCtx{}, curCtx{};
        for (int b = 0; b < 16; ++b) {
            nbCtx.codedFlag[b] = Rand(0, 5) == 0;
            curCtx.codedFlag[b] = Rand(0, 5) == 0;
        }
        // Odd iterations mark the current macroblock as a field, which halves the vertical limit
        // to 2.
        curCtx.fieldFlag = int8_t(iter & 1);
        const int limit = 4 >> (iter & 1);
        uint8_t bs[40];
        // 0xEE marks bytes the edge kernels leave alone; bytes 4..7 and 12..15 are checked for it
        // below.
        std::memset(bs, 0xEE, sizeof(bs));
        k.BsMbEdgeLeft(&nb, &cur, &nbCtx, &curCtx, bs);
        k.BsMbEdgeTop(&nb, &cur, &nbCtx, &curCtx, bs);
        for (int i = 0; i < 4; ++i) {
            const int lc = kLeftCur[i], ln = kLeftNb[i], tc = kTopCur[i], tn = kTopNb[i];
            // Coefficients on either side give 2; otherwise the strength comes from the motion
            // rule.
            const int wantLeft = (curCtx.codedFlag[lc] || nbCtx.codedFlag[ln])
                                     ? 2
                                     : ReferenceStrength(nb, ln >> 2, ln, cur, lc >> 2, lc, limit);
            const int wantTop = (curCtx.codedFlag[tc] || nbCtx.codedFlag[tn])
                                    ? 2
                                    : ReferenceStrength(nb, tn >> 2, tn, cur, tc >> 2, tc, limit);
            ASSERT_EQ(bs[h264::kBsLeft + i], wantLeft) << iter << " segment " << i;
            ASSERT_EQ(bs[h264::kBsTop + i], wantTop) << iter << " segment " << i;
        }
        for (int i : {4, 5, 6, 7, 12, 13, 14, 15}) ASSERT_EQ(bs[i], 0xEE);
    }
}

// Inner edges of a 16x16 inter macroblock: 2 where a block on either side
// carries coefficients, found here from the blocks' positions.
TEST_P(BsKernels, InnerEdgesFromCoefficients) {
    // Maps column x and row y (0..3) to block order with the 8x8 quadrant first; for example,
    // (2,1) gives 4*1 + 2*1 + 0 = 6.
    auto blockAt = [](int x, int y) { return 4 * (2 * (y / 2) + x / 2) + 2 * (y % 2) + x % 2; };
    for (int iter = 0; iter < 500; ++iter) {
        uint8_t coded[16];
        // About a quarter of the blocks get a nonzero count from 1 to 16.
        for (uint8_t& c : coded) c = uint8_t(Rand(0, 3) == 0 ? Rand(1, 16) : 0);
        uint8_t bs[40];
        std::memset(bs, 0xEE, sizeof(bs));
        k.BsInnerFromCoeffs(coded, bs);
        for (int e = 1; e < 4; ++e)
            for (int s = 0; s < 4; ++s) {
                const bool v = coded[blockAt(e - 1, s)] || coded[blockAt(e, s)];
                const bool h = coded[blockAt(s, e - 1)] || coded[blockAt(s, e)];
                // Vertical inner edge e fills byte 16 + 4(e-1) + segment, and horizontal edges
                // start at 28; for example, edge 2, segment 3 is byte 23 and byte 35.
                ASSERT_EQ(bs[16 + 4 * (e - 1) + s], v ? 2 : 0);
                ASSERT_EQ(bs[28 + 4 * (e - 1) + s], h ? 2 : 0);
            }
        EXPECT_EQ(bs[0], 0xEE);
        // Clearing zeroes bytes 16..39 and leaves byte 8 untouched.
        k.BsInnerClear(bs);
        for (int i = 16; i < 40; ++i) ASSERT_EQ(bs[i], 0);
        EXPECT_EQ(bs[8], 0xEE);
    }
}

TEST_P(BsKernels, NamedEdgeCases) {
    MbMotionRecord a{}, b{};
    // Every list is unused on both sides at first, so each case sets only the predictions it
    // needs.
    std::memset(a.refIdxL0, 255, 4);
    std::memset(a.refIdxL1, 255, 4);
    std::memset(b.refIdxL0, 255, 4);
    std::memset(b.refIdxL1, 255, 4);
    // List 0 on one side and list 1 on the other, same picture and vector: 0.
    a.refIdxL0[0] = 0, a.refIdL0[0] = 5;
    b.refIdxL1[1] = 1, b.refIdL1[1] = 5;
    EXPECT_EQ(h264::BsSegmentFromMotion(&a, &b, 0, 1, 0, 5, 4), 0);
    // Vectors 3 apart: 0; 4 apart: 1; vertically 2 apart in a field: 1.
    a.mvL0[0][0] = 3;
    EXPECT_EQ(h264::BsSegmentFromMotion(&a, &b, 0, 1, 0, 5, 4), 0);
    a.mvL0[0][0] = 4;
    EXPECT_EQ(h264::BsSegmentFromMotion(&a, &b, 0, 1, 0, 5, 4), 1);
    a.mvL0[0][0] = 0, a.mvL0[0][1] = 2;
    EXPECT_EQ(h264::BsSegmentFromMotion(&a, &b, 0, 1, 0, 5, 2), 1);
    // One list against two: 1 whatever the vectors.
    a.mvL0[0][1] = 0;
    // b now uses both lists against a's single list, so the counts differ.
    b.refIdxL0[1] = 0, b.refIdL0[1] = 5;
    EXPECT_EQ(h264::BsSegmentFromMotion(&a, &b, 0, 1, 0, 5, 4), 1);
}

// Runs each test above once per kernel set, named by KernelSetName.
INSTANTIATE_TEST_SUITE_P(Sets, BsKernels, ::testing::ValuesIn(h264test::KernelSetsUnderTest()),
                         h264test::KernelSetName);

}  // namespace
