// The SIMD set against the portable set, family by family, on random and
// extreme inputs; and every word of the kernel table has a check.
#include <gtest/gtest.h>

#include "kernel_checks.h"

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

}  // namespace
