// Inter reconstruction members: residual only where the coded-block pattern
// says so, clipping, list-1 and bi-predictive forms, and the weighted
// members' formulas.
#include <gtest/gtest.h>

#include <cstring>

#include "decoder.h"
#include "inter_pred.h"
#include "kernel_sets.h"
#include "mc_kernels.h"

namespace {

using h264::InterReconJob;
using h264test::KernelSetUnderTest;

// Offset of quadrant q's 4x4 block inside an 8x8 raster chroma plane: quadrant 1 starts at column
// 4, quadrant 2 at row 4 (4 × 8 = 32), and quadrant 3 at both (36). Luma quadrants are instead 64
// contiguous samples each, hence 64 * q in Job.
constexpr int kChroma[4] = {0, 4, 32, 36};

// Runs each case on every kernel set under test, against a small instance whose work buffer the
// test fills directly before calling the table entry.
class InterRecon : public ::testing::TestWithParam<KernelSetUnderTest> {
protected:
    void SetUp() override {
        H264DecoderParams p{};
        p.maxWidthMbs = 2;
        p.maxHeightMbs = 6;
        p.maxRefFrames = 1;
        d = H264Dec_Create(&p);
        ASSERT_NE(d, nullptr);
        // RunAll builds its view from the instance, so the macroblock work pointer is aimed at the
        // instance's own buffer before anything is written through w.
        d->mbWork = &d->work;
        w = d->mbWork;
        Fill();
    }
    // Prediction 100 in every plane, luma residual +7, chroma residual −9 and list-1 prediction
    // 200. A coded luma quadrant then reads 107, coded chroma reads 91, and anything left uncoded
    // stays 100.
    void Fill() {
        std::memset(w->luma.samples, 100, 256);
        std::memset(w->u.samples, 100, 64);
        std::memset(w->v.samples, 100, 64);
        for (int i = 0; i < 256; ++i) w->lumaResidual[i] = 7;
        for (int i = 0; i < 64; ++i) w->cbResidual[i] = w->crResidual[i] = -9;
        std::memset(l1, 200, sizeof(l1));
    }
    void TearDown() override { H264Dec_Destroy(d); }
    // The list-0 pointers move to quadrant q, while the three list-1 pointers all share the one
    // 200-filled buffer, whatever the quadrant.
    InterReconJob Job(uint32_t q) {
        InterReconJob j{};
        j.lumaL0 = w->luma.samples + 64 * q;
        j.uL0 = w->u.samples + kChroma[q];
        j.vL0 = w->v.samples + kChroma[q];
        j.lumaL1 = l1;
        j.uL1 = l1;
        j.vL1 = l1;
        j.quadrant = q;
        return j;
    }
    // entry selects the reconstruction form. The tests use 1 for list 0, 2 for list 1, 3 for both
    // lists, 5 and 6 for the forms weighted from the table's list-0 and list-1 entries, and 11 for
    // implicit weights.
    void RunAll(int entry) {
        // The members read the instance's own members, as the stream layer
        // hands them over.
        const h264::InterReconView view = h264::InterReconViewOf(*d);
        for (uint32_t q = 0; q < 4; ++q) {
            InterReconJob j = Job(q);
            k.InterReconTable[entry](&j, &view);
        }
    }
    h264::H264KernelTable k = h264test::KernelsFor(GetParam());
    H264Decoder* d = nullptr;
    h264::MbWorkBuffer* w = nullptr;
    // One 64-byte buffer covers an 8x8 luma quadrant and also the 4x4 chroma blocks, which read
    // only part of it.
    alignas(16) uint8_t l1[64];
};

// The low four pattern bits select luma quadrants, and a chroma bit (16 or 32) selects chroma. For
// example, 5 (bits 0 and 2) codes quadrants 0 and 2 only, 16 codes chroma only, and 47 (32 + 15)
// codes everything.
TEST_P(InterRecon, ListZeroAddsOnlyCodedParts) {
    const struct {
        uint32_t cbp;
        int luma[4], chroma;
    } cases[] = {{0, {100, 100, 100, 100}, 100},
                 {16, {100, 100, 100, 100}, 91},
                 {5, {107, 100, 107, 100}, 100},
                 {47, {107, 107, 107, 107}, 91}};
    for (const auto& c : cases) {
        Fill();
        w->codedBlockPattern = c.cbp;
        RunAll(1);
        for (int q = 0; q < 4; ++q) {
            // Sample 9 is row 1, column 1 of the quadrant. The chroma checks take row 3, column 3
            // of the u block and the first sample of the v block.
            EXPECT_EQ(w->luma.samples[64 * q + 9], c.luma[q]) << c.cbp;
            EXPECT_EQ(w->u.samples[kChroma[q] + 8 * 3 + 3], c.chroma) << c.cbp;
            EXPECT_EQ(w->v.samples[kChroma[q]], c.chroma) << c.cbp;
        }
    }
}

// Only quadrant 0 is coded, so 255 + 300 clips to 255, 255 − 300 to 0, and 0 − 300 to 0.
TEST_P(InterRecon, ResidualClipsToTheSampleRange) {
    w->codedBlockPattern = 1;
    std::memset(w->luma.samples, 255, 64);
    w->lumaResidual[0] = 300;
    w->lumaResidual[1] = -300;
    w->luma.samples[1] = 255;
    w->luma.samples[2] = 0;
    w->lumaResidual[2] = -300;
    RunAll(1);
    EXPECT_EQ(w->luma.samples[0], 255);
    EXPECT_EQ(w->luma.samples[1], 0);
    EXPECT_EQ(w->luma.samples[2], 0);
}

TEST_P(InterRecon, ListOneAndBothLists) {
    w->codedBlockPattern = 0;
    RunAll(2);  // list 1 copied where nothing is coded
    EXPECT_EQ(w->luma.samples[200], 200);
    EXPECT_EQ(w->u.samples[36], 200);
    // Luma is reset to 10 while the list-1 buffer keeps 200, so the rounded average of the two
    // lists shows at sample 77, in quadrant 1.
    std::memset(w->luma.samples, 10, 256);
    RunAll(3);
    EXPECT_EQ(w->luma.samples[77], 105);  // (10 + 200 + 1) >> 1
}

TEST_P(InterRecon, WeightedMembersFollowTheirFormulas) {
    w->codedBlockPattern = 0;
    h264::PredWeightTable& t = d->weights;
    std::memset(&t, 0, sizeof(t));
    // The current macroblock's motion is pointed at a record whose reference indices are 0 in both
    // lists, so the weights and offsets stored at reference 0 apply.
    d->nb.motion[h264::kCurrent] = &d->unavailableMotion;
    std::memset(d->unavailableMotion.refIdxL0, 0, 4);
    std::memset(d->unavailableMotion.refIdxL1, 0, 4);
    for (int c = 0; c < 3; ++c) t.weight[0][0][c] = 3, t.offset[0][0][c] = -5;
    t.lumaLog2Denom = 0;  // no rounding term
    t.chromaLog2Denom = 2;
    RunAll(5);
    EXPECT_EQ(w->luma.samples[3], 255);  // 100 x 3 - 5 clips
    // With log2 denominator 2 the rounding term is 2: (300 + 2) >> 2 = 75, and the offset −5 then
    // gives 70.
    EXPECT_EQ(w->u.samples[0], (100 * 3 + 2) / 4 - 5);
    // w = 1 << logWD and no offset reproduce the prediction.
    std::memset(w->luma.samples, 100, 256);
    t.lumaLog2Denom = 5;
    for (int c = 0; c < 3; ++c) t.weight[1][0][c] = 32, t.offset[1][0][c] = 0;
    t.chromaLog2Denom = 5;
    // Entry 6 weights list 1 (200) by 32 over 2^5: (200 × 32 + 16) >> 5 = 200. The result is 200
    // and not 100, which shows the list-1 samples are read, not the reset list-0 ones.
    RunAll(6);
    EXPECT_EQ(w->luma.samples[3], 200);
    EXPECT_EQ(w->v.samples[0], 200);
}

TEST_P(InterRecon, ImplicitWeightsOfEqualDistancesAverage) {
    w->codedBlockPattern = 0;
    d->nb.motion[h264::kCurrent] = &d->unavailableMotion;
    std::memset(d->unavailableMotion.refIdxL0, 0, 4);
    std::memset(d->unavailableMotion.refIdxL1, 0, 4);
    h264::PictureDescriptor ref{}, cur{};
    ref.poc = 4;
    cur.poc = 8;
    d->refList[0][0] = d->refList[1][0] = &ref;  // td 0: weights 32 and 32
    d->picture = &cur;
    std::memset(w->luma.samples, 10, 256);
    RunAll(11);
    // (320 + 6400 + 32) >> 6 = 6752 >> 6 = 105.
    EXPECT_EQ(w->luma.samples[5], (10 * 32 + 200 * 32 + 32) >> 6);
    d->picture = nullptr;
}

// Each kernel set gets its own named instantiation of every test above.
INSTANTIATE_TEST_SUITE_P(Sets, InterRecon, ::testing::ValuesIn(h264test::KernelSetsUnderTest()),
                         h264test::KernelSetName);

}  // namespace
