// The bitmap slider in each program's behaviour, over the same window and
// faces: keys, a press's default processing, the active channel's end while
// the thumb is held, and what a transparent channel lets through.
#include <gtest/gtest.h>

#include "slider_window.h"

namespace {

using slider_test::kBlue;
using slider_test::kGreen;
using slider_test::kRed;

constexpr UINT kRedFace = 101, kBlueFace = 102;

struct Variant {
    const char* name;
    widgets::SliderBehaviour behaviour;
    bool keysMove;
    bool pressGoesOn;    // the static's own press handling runs (its click notice)
    int heldFillEnd;     // blue pixels with the thumb held at 90 after a position of 30
    bool seesTheParent;  // a transparent channel shows the parent's green
};

const Variant kVariants[] = {
    {"tuning program", widgets::kTuningSlider, true, false, 90, true},
    {"live-view control", widgets::kControlSlider, true, false, 30, true},
    {"stand-alone player", widgets::kPlayerSlider, false, true, 90, false},
};

int LeadingBlue(const std::vector<COLORREF>& row) {
    int n = 0;
    while (n < int(row.size()) && row[size_t(n)] == kBlue) ++n;
    return n;
}

TEST(SliderVariants, EachProgramKeepsItsBehaviour) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        slider_test::SliderWindow s(v.behaviour);
        ASSERT_TRUE(s.Create("WidgetsSliderHost"));
        s.slider.ShowFocusRect(FALSE, FALSE);
        s.slider.SetRange(0, 100, FALSE);
        ASSERT_TRUE(s.slider.SetChannelBitmaps(kRedFace, kBlueFace, FALSE, 0, 0, 0));

        s.slider.SetPos(50);
        s.Pump();
        s.host.moved = 0;
        s.slider.Send(WM_KEYDOWN, VK_END, 0);
        s.Pump();
        EXPECT_EQ(s.slider.GetPos(), v.keysMove ? 100 : 50);
        EXPECT_EQ(s.host.moved, v.keysMove ? 1 : 0);

        // Without a thumb a value's pixel is the value itself.
        s.slider.SetPos(30);
        s.host.clicked = 0;
        s.Press(90, 3);
        s.Pump();
        EXPECT_EQ(s.host.clicked, v.pressGoesOn ? 1 : 0);
        EXPECT_EQ(s.slider.GetPos(), 90);
        const std::vector<COLORREF> held = s.Row();
        EXPECT_EQ(LeadingBlue(held), v.heldFillEnd);
        for (int x = v.heldFillEnd; x < 100; ++x) EXPECT_EQ(held[size_t(x)], kRed) << x;
        s.slider.Send(WM_LBUTTONUP, 0, MAKELPARAM(90, 3));

        ASSERT_TRUE(s.slider.SetChannelBitmaps(kRedFace, 0, TRUE, kRed, 0, 0));
        for (COLORREF c : s.Row()) EXPECT_EQ(c == kGreen, v.seesTheParent) << std::hex << c;
    }
}

}  // namespace
