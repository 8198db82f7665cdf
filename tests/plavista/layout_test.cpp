// Where the player window's controls go for a client size.
#include "plavista/layout.h"

#include <gtest/gtest.h>

#include "plavista/resource.h"

namespace plavista {
namespace {

// A missing id records a failure and returns a value-initialised Placement, so the comparison that
// follows also fails rather than crashing.
Placement Find(const std::vector<Placement>& all, int id) {
    for (const Placement& p : all)
        if (p.id == id) return p;
    ADD_FAILURE() << "no placement for " << id;
    return {};
}

TEST(Layout, FramePiecesFollowTheClientSize) {
    // Sizes track the client: the title is 640 - 30 = 610 wide, the video area is 640 - 12 = 628
    // by 480 - 78 = 402, the bottom bar is 640 - 150 = 490 wide, and the logo's x is (640 - 106) /
    // 2 = 267.
    const auto frame = FrameLayout(640, 480, true);
    const Placement expected[] = {
        {IDC_TITLE, 6, 7, 610, 22, true},         {IDC_TOP_RIGHT, 634, 0, 6, 24, false},
        {IDC_BOTTOM_LINE, 0, 450, 640, 5, false}, {IDC_BOTTOM_BAR, 73, 426, 490, 54, false},
        {IDC_BAR_RIGHT, 563, 426, 72, 54, false}, {IDC_EDGE_RIGHT, 637, 24, 3, 456, false},
        {IDC_LOGO, 267, 220, 106, 26, true},      {IDC_VIDEO_AREA, 6, 24, 628, 402, false},
        {IDC_VIDEO, 6, 24, 628, 402, false},
    };
    for (const Placement& e : expected) EXPECT_EQ(Find(frame, e.id), e) << e.id;
}

TEST(Layout, LogoOnlyWhenAsked) {
    // With the logo flag false, no placement carries IDC_LOGO.
    for (const Placement& p : FrameLayout(640, 480, false)) EXPECT_NE(p.id, IDC_LOGO);
}

TEST(Layout, ButtonsAroundTheMiddleOfTheBottomBar) {
    const auto buttons = ButtonLayout(500, 400);
    // On a 500-wide client, close (id 1) sits 20 px from the right edge and minimize 34 px left of
    // it. Slow starts 62 px left of play's left edge and fast 70 px right of it, all at 400 - 38 =
    // 362.
    const Placement expected[] = {
        {1, 480, 8, 10, 10, true},          {IDC_MINIMIZE, 446, 8, 10, 10, true},
        {IDC_PLAY, 215, 362, 32, 32, true}, {IDC_SLOW, 153, 362, 24, 32, true},
        {IDC_FAST, 285, 362, 24, 32, true}, {IDC_SNAPSHOT, 54, 365, 24, 24, true},
        {IDC_MUTE, 397, 365, 24, 24, true}, {IDC_SPEED, 365, 370, 24, 24, true},
    };
    for (const Placement& e : expected) EXPECT_EQ(Find(buttons, e.id), e) << e.id;
}

TEST(Layout, TimeBar) {
    const auto bar = TimeBarLayout(500, 400);
    EXPECT_EQ(Find(bar, IDC_VOLUME), (Placement{IDC_VOLUME, 426, 370, 55, 13, true}));
    EXPECT_EQ(Find(bar, IDC_POSITION), (Placement{IDC_POSITION, 73, 349, 350, 11, true}));
    EXPECT_EQ(Find(bar, IDC_TIME_RIGHT), (Placement{IDC_TIME_RIGHT, 433, 349, 60, 11, true}));
}

TEST(Layout, GripAndMinimumSize) {
    // The grip takes only points beyond 480 on x and beyond 380 on y of a 500 x 400 client: x =
    // 480 and y = 380 are both outside it.
    EXPECT_TRUE(InResizeGrip(481, 381, 500, 400));
    EXPECT_FALSE(InResizeGrip(480, 390, 500, 400));
    EXPECT_FALSE(InResizeGrip(490, 380, 500, 400));
    // The right and bottom offsets are added to the point and the result is clamped at the minimum
    // size: 700 + 3 = 703 and 500 + 4 = 504, while -50 + 5 becomes kMinWidth.
    const struct {
        int x, y, right, bottom, width, height;
    } cases[] = {{-50, -80, 5, 5, kMinWidth, kMinHeight},
                 {600, 20, 10, 10, 610, kMinHeight},
                 {700, 500, 3, 4, 703, 504}};
    for (const auto& c : cases) {
        const TrackSize s = ResizeTo(c.x, c.y, c.right, c.bottom);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
}

}  // namespace
}  // namespace plavista
