// The small kernel tables of the field deinterlacer and the pixel
// converters take their SSE2 members from the SSE2 tier on (where they are
// built) and keep the portable ones below it.
#include <gtest/gtest.h>

#include "deinterlace_line.h"
#include "pixel_convert.h"
#include "platform/cpu_level.h"

namespace {

const struct {
    int32_t level;
    bool sse2;
} kTiers[] = {{plat::kLevelCmov, false},
              {plat::kLevelSse, false},
              {plat::kLevelSse2, true},
              {plat::kLevelSse3, true}};

TEST(SimdTiers, DeinterlacerLineByTier) {
    for (const auto& t : kTiers) {
        plavex::DeinterlaceKernels k{};
        plavex::FillDeinterlaceKernels(&k, t.level);
        const bool sse2 = t.sse2 && plat::Sse2Tier(t.level);
        EXPECT_EQ(k.line, sse2 ? plavex::DeinterlaceLine_Simd : plavex::DeinterlaceLine_C)
            << t.level;
    }
}

TEST(SimdTiers, ConvertersByTier) {
    plavex::ConverterSet sse2Set{};
    plavex::FillSse2Converters(&sse2Set);
    for (const auto& t : kTiers) {
        plavex::ConverterSet set{};
        plavex::FillConverterSet(&set, t.level);
        const plavex::ConverterSet& want =
            t.sse2 && plat::Sse2Tier(t.level) ? sse2Set : plavex::PortableConverters();
#define QX_EXPECT_MEMBER(name, format, planar422) EXPECT_EQ(set.name, want.name) << t.level;
        QX_PIXEL_CONVERTERS(QX_EXPECT_MEMBER)
#undef QX_EXPECT_MEMBER
    }
}

}  // namespace
