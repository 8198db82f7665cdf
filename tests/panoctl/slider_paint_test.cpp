// The live-view control's build of the bitmap slider, painted in a real
// window: the active channel fills to the proportional point of the channel,
// and the picture is drawn off-screen over what the window showed (a
// transparent channel lets the parent's background through).
#include <gtest/gtest.h>

#include <vector>

#include "bitmap_slider.h"

namespace {

constexpr UINT kRedFace = 101, kBlueFace = 102;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0);

// Paints its whole client area green.
class GreenHost : public wf::Window {
protected:
    bool OnMessage(wf::Message& m) override {
        if (m.id == WM_ERASEBKGND) {
            RECT all{};
            ::GetClientRect(Handle(), &all);
            wf::Dc(reinterpret_cast<HDC>(m.wParam)).FillSolidRect(all, kGreen);
            m.result = TRUE;
            return true;
        }
        return wf::Window::OnMessage(m);
    }
};

class ControlSlider : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.Create("PanoctlSliderHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                 RECT{0, 0, 200, 80}, nullptr, 0));
        ASSERT_TRUE(slider_.CreateControl("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0,
                                          RECT{10, 10, 110, 16}, host_, 300));
        slider_.ShowFocusRect(FALSE, FALSE);
        slider_.SetRange(0, 100, FALSE);
    }
    void TearDown() override { host_.DestroyWindow(); }

    // The slider's pixels along its middle row once host and slider are
    // painted.
    std::vector<COLORREF> Row() {
        ::RedrawWindow(host_, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC dc = ::GetDC(slider_);
        std::vector<COLORREF> row;
        for (int x = 0; x < 100; ++x) row.push_back(::GetPixel(dc, x, 3));
        ::ReleaseDC(slider_, dc);
        return row;
    }

    GreenHost host_;
    CBitmapSlider slider_;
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
