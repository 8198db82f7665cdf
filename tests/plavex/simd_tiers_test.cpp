// The small kernel tables of the field deinterlacer and the pixel
// converters keep their portable members below the SSE2 tier and take their
// SSE2 members, every one of them, from that tier on (where they are built).
#include <gtest/gtest.h>

#include "deinterlace_line.h"
#include "pixel_convert.h"
#include "platform/cpu_level.h"

namespace {

const int32_t kTiers[] = {plat::kLevelNone, plat::kLevelCmov, plat::kLevelSse, plat::kLevelSse2,
                          plat::kLevelSse3};

TEST(SimdTiers, DeinterlacerLineByTier) {
#ifdef QX_SSE2_BUILT
    const plavex::DeinterlaceLineFn simd = &plavex::DeinterlaceLine_Simd;
#else
    const plavex::DeinterlaceLineFn simd = &plavex::DeinterlaceLine_C;
#endif
    for (const int32_t level : kTiers) {
        plavex::DeinterlaceKernels k{};
        plavex::FillDeinterlaceKernels(&k, level);
        EXPECT_EQ(k.line, level >= plat::kLevelSse2 ? simd : &plavex::DeinterlaceLine_C) << level;
    }
}

TEST(SimdTiers, ConvertersByTier) {
    plavex::ConverterSet portable{};
    plavex::FillConverterSet(&portable, plat::kLevelNone);
    plavex::ConverterSet simd = portable;
#ifdef QX_SSE2_BUILT
    plavex::FillConvertersSimd(&simd);
    // Every member has an SSE2 version of its own.
#define QX_EXPECT_OWN(name, format, planar422) EXPECT_NE(simd.name, portable.name) << #name;
    QX_PIXEL_CONVERTERS(QX_EXPECT_OWN)
#undef QX_EXPECT_OWN
#endif
    for (const int32_t level : kTiers) {
        plavex::ConverterSet set{};
        plavex::FillConverterSet(&set, level);
        const plavex::ConverterSet& want = level >= plat::kLevelSse2 ? simd : portable;
#define QX_EXPECT_MEMBER(name, format, planar422) \
    EXPECT_EQ(set.name, want.name) << #name << " " << level;
        QX_PIXEL_CONVERTERS(QX_EXPECT_MEMBER)
#undef QX_EXPECT_MEMBER
    }
}

}  // namespace
