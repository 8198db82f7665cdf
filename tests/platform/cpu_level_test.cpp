// The processor tiers every kernel table is filled by: SSE2 members from
// level 4 on, the members that need SSE from level 3 on (on x86, where they
// are built), and a measured level that stays the same.
#include "platform/cpu_level.h"

#include <gtest/gtest.h>

namespace {

TEST(CpuLevel, TiersByLevel) {
#ifdef QX_SSE2_BUILT
    const struct {
        int32_t level;
        bool sse, sse2;
    } cases[] = {{plat::kLevelNone, false, false}, {plat::kLevelMmx, false, false},
                 {plat::kLevelCmov, false, false}, {plat::kLevelSse, true, false},
                 {plat::kLevelSse2, true, true},   {plat::kLevelSse3, true, true}};
#else
    const struct {
        int32_t level;
        bool sse, sse2;
    } cases[] = {{plat::kLevelNone, true, false}, {plat::kLevelSse3, true, false}};
#endif
    for (const auto& c : cases) {
        EXPECT_EQ(plat::SseTier(c.level), c.sse) << c.level;
        EXPECT_EQ(plat::Sse2Tier(c.level), c.sse2) << c.level;
    }
}

TEST(CpuLevel, MeasuredOnce) {
    const int32_t level = plat::ProcessorLevel();
    EXPECT_GE(level, plat::kLevelNone);
    EXPECT_LE(level, plat::kLevelSse3);
    EXPECT_EQ(plat::ProcessorLevel(), level);
}

}  // namespace
