// The skin button's shape scan and radio-group walk, without a window system.
#include <gtest/gtest.h>

#include <map>

#include "widgets/mask_runs.h"

namespace widgets {
namespace {

constexpr uint32_t W = 0xFFFFFF;  // transparent
constexpr uint32_t K = 0x000000;

TEST(MaskRuns, RowsFromTheBottomUpEachRunOneRectangle) {
    const uint32_t pixels[] = {
        W, K, K, W,  //
        K, W, W, K,  //
        W, W, W, W,  //
    };
    const std::vector<MaskRect> expected = {{0, 1, 1, 2}, {3, 1, 4, 2}, {1, 0, 3, 1}};
    EXPECT_EQ(MaskRuns(pixels, 4, 3, 4, W), expected);
}

TEST(MaskRuns, ARunInTheLastPixelClosesAtTheRowEnd) {
    const uint32_t pixels[] = {W, W, W, K, W, W, K, K};  // stride 4, width 3
    const std::vector<MaskRect> expected = {{2, 1, 3, 2}};
    EXPECT_EQ(MaskRuns(pixels, 3, 2, 4, W), expected);  // column 3 lies outside
}

TEST(MaskRuns, AllTransparentOrNothingGivesNoRuns) {
    const uint32_t pixels[] = {W, W, W, W};
    EXPECT_TRUE(MaskRuns(pixels, 2, 2, 2, W).empty());
    EXPECT_TRUE(MaskRuns(nullptr, 2, 2, 2, W).empty());
    EXPECT_TRUE(MaskRuns(pixels, 2, 2, 1, W).empty());
}

using Ring = std::map<int, int>;

TEST(GroupOthers, WalksTheGroupOnceAndStopsAtItself) {
    const Ring next = {{1, 2}, {2, 3}, {3, 1}};
    EXPECT_EQ(GroupOthers(1, [&](int h) { return next.at(h); }), (std::vector<int>{2, 3}));
    const Ring alone = {{1, 1}};
    EXPECT_TRUE(GroupOthers(1, [&](int h) { return alone.at(h); }).empty());
}

TEST(GroupOthers, EndsWhenTheWalkNeverComesBackToItsStart) {
    // The system skips a hidden or disabled member: from 1 the walk enters
    // the ring 2-3-4 and never returns to 1.
    const Ring next = {{1, 2}, {2, 3}, {3, 4}, {4, 2}};
    int calls = 0;
    const auto others = GroupOthers(1, [&](int h) {
        ++calls;
        return next.at(h);
    });
    EXPECT_EQ(others, (std::vector<int>{2, 3, 4}));
    EXPECT_LE(calls, 5);
}

}  // namespace
}  // namespace widgets
