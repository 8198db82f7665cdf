// The MJPEG decoder's kernel table takes the SSE2 transform from the SSE2
// tier on (where it is built) and keeps the portable one below it.
#include <gtest/gtest.h>

#include "mjpeg_context.h"
#include "platform/cpu_level.h"

TEST(MjpegKernels, TransformByTier) {
    const struct {
        int32_t level;
        bool sse2;
    } tiers[] = {{plat::kLevelCmov, false}, {plat::kLevelSse, false}, {plat::kLevelSse2, true}};
    for (const auto& t : tiers) {
        mjpeg::MjpegKernels k{};
        mjpeg::FillMjpegKernels(&k, t.level);
        const bool sse2 = t.sse2 && plat::Sse2Tier(t.level) && mjpeg::IdctSse2();
        EXPECT_EQ(k.idct, sse2 ? mjpeg::IdctSse2() : mjpeg::IdctInteger) << t.level;
    }
}
