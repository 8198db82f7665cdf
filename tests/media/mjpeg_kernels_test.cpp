// The MJPEG decoder's kernel table keeps the portable transform below the
// SSE2 tier and takes the SSE2 one from that tier on (where it is built).
#include <gtest/gtest.h>

#include "mjpeg_context.h"
#include "platform/cpu_level.h"

TEST(MjpegKernels, TransformByTier) {
#ifdef QX_SSE2_BUILT
    const mjpeg::IdctFn simd = &mjpeg::IdctSse2;
#else
    const mjpeg::IdctFn simd = &mjpeg::IdctInteger;
#endif
    for (const int32_t level : {plat::kLevelNone, plat::kLevelCmov, plat::kLevelSse,
                                plat::kLevelSse2, plat::kLevelSse3}) {
        mjpeg::MjpegKernels k{};
        mjpeg::FillMjpegKernels(&k, level);
        EXPECT_EQ(k.idct, level >= plat::kLevelSse2 ? simd : &mjpeg::IdctInteger) << level;
    }
}
