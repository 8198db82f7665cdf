// The bitmap slider in the live-view control's behaviour, painted in a real
// window: the active channel fills to the proportional point of the channel,
// and the picture is drawn off-screen over what the window showed (a
// transparent channel lets the parent's background through).
#include <gtest/gtest.h>

#include "slider_window.h"

namespace {

using slider_test::kBlue;
using slider_test::kGreen;
using slider_test::kRed;

constexpr UINT kRedFace = 101, kBlueFace = 102;

class ControlSlider : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window_.Create("PanoctlSliderHost"));
        slider_.ShowFocusRect(FALSE, FALSE);
        slider_.SetRange(0, 100, FALSE);
    }

    std::vector<COLORREF> Row() { return window_.Row(); }

    slider_test::SliderWindow window_{widgets::kControlSlider};
    CBitmapSlider& slider_ = window_.slider;
};

TEST_F(ControlSlider, ActiveChannelFillsToTheProportionalPoint) {
    ASSERT_TRUE(slider_.SetChannelBitmaps(kRedFace, kBlueFace, FALSE, 0, 0, 0));
    slider_.SetPos(30);
    const std::vector<COLORREF> row = Row();
    int blue = 0;
    while (blue < 100 && row[size_t(blue)] == kBlue) ++blue;
    EXPECT_GE(blue, 27);
    EXPECT_LE(blue, 33);
    for (int x = blue; x < 100; ++x) EXPECT_EQ(row[size_t(x)], kRed) << x;
}

TEST_F(ControlSlider, TransparentChannelShowsWhatLayBeneath) {
    ASSERT_TRUE(slider_.SetChannelBitmaps(kRedFace, 0, TRUE, kRed, 0, 0));
    for (COLORREF c : Row()) EXPECT_EQ(c, kGreen);
}

}  // namespace
