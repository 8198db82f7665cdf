// The Statistics page's histogram bars and boundary moves.
#include "tunora/histogram_geometry.h"

#include <gtest/gtest.h>

namespace {

// Builds a model from five bin values and four thresholds; the fifth position is always 255, the
// top of the scale.
tunora::HistogramModel Model(std::array<int32_t, 5> bins, std::array<int32_t, 4> thresholds) {
    const int32_t positions[5] = {thresholds[0], thresholds[1], thresholds[2], thresholds[3], 255};
    tunora::HistogramModel model;
    model.SetData(bins.data(), positions);
    return model;
}

TEST(HistogramBars, FiveBarsFollowTheThresholds) {
    const int32_t width = 265, height = 100;  // x scale (265 - 10) / 255 = 1
    auto model = Model({10, 20, 40, 5, 0}, {50, 100, 150, 200});
    auto bars = tunora::HistogramBars(model, width, height);
    ASSERT_EQ(bars.size(), 5u);
    const int32_t edges[] = {0, 50, 100, 150, 200, 255};
    for (int k = 0; k < 5; ++k) {
        // Each bar starts 2 pixels further right than the one before; for example, bar 1 runs from
        // 2 + 50 = 52 to 2 + 100 = 102, and the last ends at 8 + 255 = 263.
        EXPECT_EQ(bars[k].left, 2 * k + edges[k]) << k;
        EXPECT_EQ(bars[k].right, 2 * k + edges[k + 1]) << k;
        EXPECT_EQ(bars[k].bottom, height);
    }
    EXPECT_EQ(bars[4].right, width - 2);
    EXPECT_EQ(bars[2].top, 0);  // the tallest reaches the top
    // Tops scale against the largest bin: 100 - 100 * 10 / 40 = 75 for bin 10, while the empty
    // last bin stays at the bottom.
    EXPECT_EQ(bars[0].top, 75);
    EXPECT_EQ(bars[4].top, height);
}

TEST(HistogramBars, EqualThresholdsGiveTwoBars) {
    // Four equal thresholds leave only the spans 0 to 100 and 100 to 255, so the second bar starts
    // after one 2-pixel gap.
    auto model = Model({1, 1, 1, 1, 1}, {100, 100, 100, 100});
    auto bars = tunora::HistogramBars(model, 259, 50);  // x scale 1
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].left, 0);
    EXPECT_EQ(bars[0].right, 100);
    EXPECT_EQ(bars[1].left, 102);
    EXPECT_EQ(bars[1].right, 257);
}

TEST(HistogramBars, NoStepDrawsNothing) {
    tunora::HistogramModel empty;
    EXPECT_TRUE(tunora::HistogramBars(empty, 200, 100).empty());
    const int32_t bins[5] = {1, 2, 3, 4, 5};
    const int32_t zeros[5] = {0, 0, 0, 0, 0};
    // All positions at 0 leave no span at all.
    empty.SetData(bins, zeros);
    EXPECT_TRUE(tunora::HistogramBars(empty, 200, 100).empty());
}

TEST(HistogramBars, ANegativeBinCountsAsZero) {
    auto model = Model({100, 50, -300, 20, 10}, {50, 100, 150, 200});
    // The -300 bin is stored as 0, so the largest is 100 and bin 0 reaches the top.
    EXPECT_EQ(model.Entries()[2].value, 0u);
    EXPECT_EQ(model.Largest(), 100u);
    auto bars = tunora::HistogramBars(model, 265, 100);
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_EQ(bars[0].top, 0);
    EXPECT_EQ(bars[2].top, 100);
}

TEST(HistogramBars, ALargestValueOfZeroMakesFlatBars) {
    auto model = Model({0, 0, 0, 0, 0}, {50, 100, 150, 200});
    for (const auto& bar : tunora::HistogramBars(model, 265, 80)) EXPECT_EQ(bar.top, 80);
}

TEST(HistogramModel, MoveBoundary) {
    auto model = Model({1, 1, 1, 1, 1}, {50, 100, 150, 200});
    EXPECT_FALSE(model.MoveBoundary(4, 10));
    EXPECT_FALSE(model.MoveBoundary(-1, 10));  // no selection
    EXPECT_FALSE(model.MoveBoundary(7, 10));
    // Index 1 may move to 120, between its neighbours 50 and 150; its bin value is left as it was.
    EXPECT_TRUE(model.MoveBoundary(1, 120));
    EXPECT_EQ(model.Entries()[1].position, 120);
    EXPECT_EQ(model.Entries()[1].value, 1u);
    auto crossed = Model({1, 1, 1, 1, 1}, {50, 160, 150, 200});
    // 155 lies beyond the next boundary at 150, so the move is refused and 160 stays.
    EXPECT_FALSE(crossed.MoveBoundary(1, 155));
    EXPECT_EQ(crossed.Entries()[1].position, 160);
}

}  // namespace
