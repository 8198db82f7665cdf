// Pane layouts and frames as arithmetic: the grid's rectangles, the frames
// around the active pane's neighbours, the caption's font, the index and
// mouse-position rules.
#include "videoarea/pane_geometry.h"

#include <gtest/gtest.h>

namespace videoarea {
namespace {

TEST(PaneGeometry, FourPanesShareAnEvenArea) {
    const PanePlan plan = PlanGrid(4, {0, 0, 400, 300}, 0);
    EXPECT_EQ(plan.rects[0], (PaneRect{2, 2, 199, 149}));
    EXPECT_EQ(plan.rects[1], (PaneRect{201, 2, 398, 149}));
    EXPECT_EQ(plan.rects[2], (PaneRect{2, 151, 199, 298}));
    EXPECT_EQ(plan.rects[3], (PaneRect{201, 151, 398, 298}));
    for (int k = 4; k < kPaneCount; ++k) EXPECT_FALSE(plan.shown[k]) << k;
}

TEST(PaneGeometry, NinePanesGiveTheSpareRowToTheFirstRow) {
    const PanePlan plan = PlanGrid(9, {0, 0, 401, 300}, 0);
    EXPECT_EQ(plan.rects[0].bottom - plan.rects[0].top, 98);
    EXPECT_EQ(plan.rects[3].bottom - plan.rects[3].top, 97);
    EXPECT_EQ(plan.rects[6].bottom - plan.rects[6].top, 97);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(plan.rects[k].right - plan.rects[k].left, 131) << k;
    // Neighbours stay 2 pixels apart.
    EXPECT_EQ(plan.rects[3].top - plan.rects[0].bottom, 2);
    EXPECT_EQ(plan.rects[1].left - plan.rects[0].right, 2);
}

TEST(PaneGeometry, SixteenPanesFromPaneFourLeaveTheLastRowEmpty) {
    const PanePlan plan = PlanGrid(16, {0, 0, 402, 402}, 4);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(plan.shown[k]) << k;
    for (int k = 4; k < 16; ++k) EXPECT_TRUE(plan.shown[k]) << k;
    EXPECT_EQ(plan.rects[4].top, 2);
    EXPECT_EQ(plan.rects[15].top, plan.rects[12].top);
    EXPECT_EQ(plan.rects[15].bottom, 300);  // three rows of 98 in a 402-pixel area
}

TEST(PaneGeometry, OnePaneFillsTheAreaAtTheKeptIndex) {
    const PanePlan plan = PlanSingle({10, 20, 330, 260}, 5, 2);
    EXPECT_EQ(plan.rects[5], (PaneRect{12, 22, 328, 258}));
    EXPECT_TRUE(plan.shown[5]);
    EXPECT_FALSE(plan.shown[0]);
    EXPECT_FALSE(PlanSingle({0, 0, 9, 9}, 16, 2).shown[15]);
    // The player's one pane keeps 3 pixels from the area's edges.
    EXPECT_EQ(PlanSingle({0, 0, 400, 300}, 0, 3).rects[0], (PaneRect{3, 3, 397, 297}));
}

TEST(PaneGeometry, KindsAndGridSides) {
    const int counts[][2] = {{0, 1}, {1, 4}, {2, 9}, {3, 16}, {4, 0}, {-1, 0}};
    for (const auto& c : counts) EXPECT_EQ(PanesOfKind(c[0]), c[1]) << c[0];
    EXPECT_EQ(GridSide(1), 1);
    EXPECT_EQ(GridSide(4), 2);
    EXPECT_EQ(GridSide(9), 3);
    EXPECT_EQ(GridSide(16), 4);
}

TEST(PaneGeometry, NeighboursOfTheActivePaneOpenTowardIt) {
    struct Case {
        int k;
        FrameShape shape;
    };
    // Active pane 4 in a 3 x 3 grid: 1 above, 7 below, 3 left, 5 right.
    const Case cases[] = {{1, FrameShape::kOpenBottom}, {7, FrameShape::kOpenTop},
                          {3, FrameShape::kOpenRight},  {5, FrameShape::kOpenLeft},
                          {4, FrameShape::kNone},       {0, FrameShape::kFull},
                          {8, FrameShape::kFull}};
    for (const Case& c : cases) EXPECT_EQ(FrameOf(c.k, 4, 9), c.shape) << c.k;
    // A pane at the right edge has no right neighbour in the next row.
    EXPECT_EQ(FrameOf(2, 1, 4), FrameShape::kFull);
    EXPECT_TRUE(ActiveFrameShown(3, 0, 4));
    EXPECT_FALSE(ActiveFrameShown(4, 0, 4));
    EXPECT_TRUE(ActiveFrameShown(7, 7, 1));
}

TEST(PaneGeometry, FrameLinesFollowTheirShape) {
    const PaneRect e{10, 20, 110, 120};
    const FrameLines full = LinesOf(FrameShape::kFull, e);
    ASSERT_EQ(full.lines, 2);
    EXPECT_EQ(full.line[0][0], (FramePoint{110, 20}));
    EXPECT_EQ(full.line[1][3], (FramePoint{110, 19}));
    EXPECT_EQ(LinesOf(FrameShape::kFull, {0, 0, 2, 50}).lines, 0);  // too narrow to draw
    const FrameLines top = LinesOf(FrameShape::kOpenTop, e);
    ASSERT_EQ(top.lines, 1);
    EXPECT_EQ(top.points[0], 4);
    EXPECT_EQ(top.line[0][3], (FramePoint{110, 20}));
    EXPECT_EQ(LinesOf(FrameShape::kOpenBottom, e).lines, 3);
    EXPECT_EQ(LinesOf(FrameShape::kNone, e).lines, 0);
}

TEST(PaneGeometry, CaptionFontFollowsThePaneSize) {
    const CaptionPlacement c = PlaceCaption(320, 240, 10);
    EXPECT_EQ(c.fontHeight, 30);
    EXPECT_EQ(c.charWidth, 16);
    EXPECT_EQ(c.x, 80);
    EXPECT_EQ(c.y, 90);
}

TEST(PaneGeometry, ActiveIndexStaysAmongTheSixteenPanes) {
    const int cases[][2] = {{-1, -1}, {0, 0}, {15, 15}, {16, 15}, {1000, 15}, {-2, 0}, {-99, 0}};
    for (const auto& c : cases) EXPECT_EQ(ClampPaneIndex(c[0]), c[1]) << c[0];
}

TEST(PaneGeometry, MousePositionsAreSigned) {
    const int cases[][2] = {{5, 7}, {-3, 12}, {40, -8}, {-1, -1}, {32767, -32768}};
    for (const auto& c : cases) {
        const intptr_t packed = PackPoint(c[0], c[1]);
        EXPECT_EQ(PointX(packed), c[0]);
        EXPECT_EQ(PointY(packed), c[1]);
    }
    // As the window system packs a point 3 pixels left of the pane.
    EXPECT_EQ(PointX(intptr_t(0x0010FFFD)), -3);
    EXPECT_EQ(PointY(intptr_t(0x0010FFFD)), 16);
}

}  // namespace
}  // namespace videoarea
