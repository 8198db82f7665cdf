// The SIMD set against the portable set, family by family, on random and
// extreme inputs; every word of the kernel table has a check; and the
// runner names the members both sets share and fails a slower SIMD member.
#include <gtest/gtest.h>

#include <algorithm>

#include "kernel_checks.h"
#include "portable_set.h"

namespace {

class SimdEqualsPortable : public ::testing::TestWithParam<const char*> {};

TEST_P(SimdEqualsPortable, OnRandomAndExtremeInputs) {
    h264check::CheckContext c;
    h264::FillKernelTable(&c.portable, 2);
    h264::FillKernelTable(&c.simd, 5);
    h264check::RunChecks(c, GetParam());
    for (const auto& f : c.failures) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Families, SimdEqualsPortable,
                         ::testing::Values("transform", "strength", "deblock", "deinterlace",
                                           "intra", "mc", "recon"));

TEST(KernelChecks, EveryTableWordHasACheck) {
    bool covered[h264check::kSlotCount] = {};
    for (const auto& s : h264check::SlotChecks())
        for (int32_t w = s.firstSlot; w <= s.lastSlot; ++w) covered[w - 1] = true;
    for (int32_t w = 0; w < h264check::kSlotCount; ++w)
        EXPECT_TRUE(covered[w]) << h264check::kSlotNames[w];
}

TEST(KernelChecks, NamesTheMembersBothSetsHoldInsteadOfComparingThem) {
    h264check::CheckContext c;
    h264::FillKernelTable(&c.portable, 2);
    h264::FillKernelTable(&c.simd, 5);
    h264check::RunChecks(c, "deblock");
    EXPECT_TRUE(c.failures.empty());
    // The never-read slots keep their portable member in both sets, and so
    // does the eight-line strong filter (its lane form is the slower).
    std::vector<std::string> shared = {"DeblockChromaNormal4",     "DeblockChromaStrong4",
                                       "DeblockSplitEvenOdd4Rows", "DeblockMergeEvenOdd3Rows",
                                       "DeblockSplitEvenOdd2Rows", "DeblockMergeEvenOdd1Row",
                                       "DeblockLumaStrong"};
    std::vector<std::string> seen = c.shared;
    std::sort(shared.begin(), shared.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, shared);

    h264check::CheckContext same;
    h264::FillKernelTable(&same.portable, 2);
    h264::FillKernelTable(&same.simd, 2);
    same.bench = true;
    h264check::RunChecks(same, "transform");
    EXPECT_TRUE(same.failures.empty());
    EXPECT_TRUE(same.timings.empty());
    EXPECT_NE(std::find(same.shared.begin(), same.shared.end(), "Idct4x4"), same.shared.end());
}

// Nine transposes are one: the same result as the portable member at about
// a ninth of its speed.
void NineTransposes(uint8_t* block) {
    for (int i = 0; i < 9; ++i) h264::DeblockTranspose8x8_C(block);
}

TEST(KernelChecks, BenchFailsASimdMemberSlowerThanItsTwin) {
    h264check::CheckContext c;
    h264::FillKernelTable(&c.portable, 2);
    h264::FillKernelTable(&c.simd, 2);
    c.simd.DeblockTranspose8x8 = NineTransposes;
    c.bench = true;
    h264check::RunChecks(c, "deblock");
    ASSERT_EQ(c.failures.size(), 1u);
    EXPECT_NE(c.failures[0].find("DeblockTranspose8x8: SIMD member slower"), std::string::npos)
        << c.failures[0];
    ASSERT_EQ(c.timings.size(), 1u);
    EXPECT_EQ(c.timings[0].measurements, h264check::kMeasurements);
}

}  // namespace
