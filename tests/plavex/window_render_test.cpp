// The display part drawing into a real window under the window system:
// the picture read back from a screenshot of the screen, exactly for the
// RGB32 surface and the GDI bitmap, within a tolerance for YUV surfaces
// (the window system converts those itself), with the post-draw overlay.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display.h"
#include "picture_files.h"
#include "window_shots.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
const RECT kOverlay = {8, 8, 40, 24};
const COLORREF kOverlayColour = RGB(255, 0, 255);

using qxtest::Pump;

class TestWindow {
public:
    explicit TestWindow(int x = 40)
        : hwnd_(qxtest::MakeTestWindow(L"QxRenderTest", x, 40, kWidth, kHeight)) {}
    ~TestWindow() { DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

std::vector<uint8_t> Screenshot(HWND window) {
    return qxtest::ClientScreenshot(window, kWidth, kHeight);
}

int QX_STDCALL DrawOverlay(QX_PLAYER_Handle, HDC* dc, int pw, int ph, int, int, uint32_t, uint32_t,
                           void* user) {
    HBRUSH brush = CreateSolidBrush(kOverlayColour);
    FillRect(*dc, &kOverlay, brush);
    DeleteObject(brush);
    *static_cast<int*>(user) += pw == kWidth && ph == kHeight;
    return 0;
}

bool InOverlay(int x, int y) {
    return x >= kOverlay.left && x < kOverlay.right && y >= kOverlay.top && y < kOverlay.bottom;
}

struct Comparison {
    int exact = 0, compared = 0, overlay = 0;
    double meanError = 0;
};

Comparison Compare(const std::vector<uint8_t>& shot, const qxtest::YuvPicture& p) {
    Comparison c;
    double error = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* px = &shot[(y * kWidth + x) * 4];
            if (InOverlay(x, y)) {
                c.overlay += px[0] == 255 && px[1] == 0 && px[2] == 255;
                continue;
            }
            const qxtest::Rgb want = qxtest::PlayerRgb(p.Y(x, y), p.U(x, y), p.V(x, y));
            const int d =
                std::abs(px[2] - want.r) + std::abs(px[1] - want.g) + std::abs(px[0] - want.b);
            c.exact += d == 0;
            error += d / 3.0;
            ++c.compared;
        }
    }
    c.meanError = error / c.compared;
    return c;
}

// YUV surfaces reach the screen through the window system's own
// conversion: close, not exact. The overlay is drawn on the DirectDraw path.
bool Shown(const Comparison& c, int mode) {
    const int overlayPixels = (kOverlay.right - kOverlay.left) * (kOverlay.bottom - kOverlay.top);
    if (c.compared == 0) return false;
    const bool picture = mode == 1 ? c.meanError < 12.0 : c.exact == c.compared;
    return picture && c.overlay == (mode == 4 ? 0 : overlayPixels);
}

class WindowRender : public ::testing::TestWithParam<int> {};

TEST_P(WindowRender, PictureAppearsInTheScreenshot) {
    const int mode = GetParam();
    TestWindow window;
    plavex::CDisplay display(&plavex::MakeDrawDevice);
    ASSERT_EQ(display.Init(), 0);
    ASSERT_EQ(display.SetWindow(window.hwnd()), 0);
    ASSERT_EQ(display.SetSurfaceMode(mode), 0);
    int overlays = 0;
    ASSERT_EQ(display.SetPostDraw(reinterpret_cast<QX_PLAYER_Handle>(1), DrawOverlay, &overlays),
              0);
    const qxtest::YuvPicture p = qxtest::WavePicture(kWidth, kHeight);
    const int expectedFormat[] = {0, 1, 2, 3, 7};
    // The window system maps the window and shows drawings in its own time:
    // draw and look again until the picture is there, a bounded number of
    // times. The first picture after the set-up is dropped (the window is
    // taken in).
    Comparison c;
    int result = -1;
    for (int i = 0; i < 100 && !Shown(c, mode); ++i) {
        result = display.Render(p.y.data(), p.u.data(), p.v.data(), kWidth, kHeight, p.yStride,
                                p.uvStride, 1, 2, 0);
        display.Renderer()->WaitForSetUp(30000);  // surfaces are made off this thread
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
        if (result == 0) c = Compare(Screenshot(window.hwnd()), p);
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(display.Renderer()->ActiveFormat(), expectedFormat[mode]);
    RecordProperty("meanError", std::to_string(c.meanError));
    EXPECT_TRUE(Shown(c, mode)) << c.exact << " of " << c.compared << " pixels exact, mean error "
                                << c.meanError << ", overlay pixels " << c.overlay;
    if (mode == 4) {
        EXPECT_EQ(overlays, 0);  // GDI: no overlay
    } else {
        EXPECT_GE(overlays, 1);
    }
}

// Surface modes 1 (YUY2), 3 (RGB) and 4 (GDI).
INSTANTIATE_TEST_SUITE_P(Modes, WindowRender, ::testing::Values(1, 3, 4));

// Draws into the display until its window shows the picture exactly (RGB
// surface), a bounded number of times.
bool DrawUntilShown(plavex::CDisplay& display, HWND window, const qxtest::YuvPicture& p) {
    Comparison c;
    for (int i = 0; i < 100; ++i) {
        const int result = display.Render(p.y.data(), p.u.data(), p.v.data(), kWidth, kHeight,
                                          p.yStride, p.uvStride, 1, 2, 0);
        display.Renderer()->WaitForSetUp(30000);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
        if (result == 0 && Shown(c = Compare(Screenshot(window), p), 3)) return true;
    }
    ADD_FAILURE() << c.exact << " of " << c.compared << " pixels exact";
    return false;
}

// Players share one DirectDraw object: each still shows its own picture in
// its own window, and one that ends leaves the others drawing; a player
// made after all had ended makes the object again.
TEST(WindowRenderShared, PlayersDrawTheirOwnPicturesWithOneDirectDraw) {
    TestWindow left(40), right(60 + kWidth);
    const qxtest::YuvPicture a = qxtest::WavePicture(kWidth, kHeight),
                             b = qxtest::FlatPicture(kWidth, kHeight, 150, 60, 200);
    auto make = [](HWND window) {
        auto display = std::make_unique<plavex::CDisplay>(&plavex::MakeDrawDevice);
        EXPECT_EQ(display->Init(), 0);
        EXPECT_EQ(display->SetWindow(window), 0);
        EXPECT_EQ(display->SetSurfaceMode(3), 0);
        static int overlays = 0;  // the comparison expects the overlay
        EXPECT_EQ(
            display->SetPostDraw(reinterpret_cast<QX_PLAYER_Handle>(1), DrawOverlay, &overlays), 0);
        return display;
    };
    for (int round = 0; round < 2; ++round) {
        auto first = make(left.hwnd()), second = make(right.hwnd());
        ASSERT_TRUE(DrawUntilShown(*first, left.hwnd(), a));
        ASSERT_TRUE(DrawUntilShown(*second, right.hwnd(), b));
        EXPECT_TRUE(Shown(Compare(Screenshot(left.hwnd()), a), 3));
        first.reset();
        EXPECT_TRUE(DrawUntilShown(*second, right.hwnd(), a));
    }
}

// A post-draw callback that calls back into its display from inside the
// draw (the calls a caller's callback can make through the player): each
// returns, and the picture with the overlay still reaches the window.
struct CallingBack {
    plavex::CDisplay* display;
    int overlays = 0, calls = 0, failures = 0;
    int32_t format = -1;
};

int QX_STDCALL DrawAndCallBack(QX_PLAYER_Handle handle, HDC* dc, int pw, int ph, int ww, int wh,
                               uint32_t lo, uint32_t hi, void* user) {
    auto* c = static_cast<CallingBack*>(user);
    DrawOverlay(handle, dc, pw, ph, ww, wh, lo, hi, &c->overlays);
    plavex::CDisplay& d = *c->display;
    c->failures += d.EnableOsd(0) != 0;
    c->failures += d.SetOsdText("inside") != 0;
    c->failures += d.SetVsyncWait(0) != 0;
    c->failures += d.SetFreeze(0) != 0;
    d.SetMirror(0, 0);  // its answer depends on the surface made so far
    c->failures += d.Clear() != 0;
    c->format = d.Renderer()->ActiveFormat();
    ++c->calls;
    return 0;
}

TEST(WindowRenderReentry, PostDrawCallbackCallsBackIntoItsDisplay) {
    TestWindow window;
    plavex::CDisplay display(&plavex::MakeDrawDevice);
    ASSERT_EQ(display.Init(), 0);
    ASSERT_EQ(display.SetWindow(window.hwnd()), 0);
    ASSERT_EQ(display.SetSurfaceMode(3), 0);
    CallingBack back{&display};
    ASSERT_EQ(display.SetPostDraw(reinterpret_cast<QX_PLAYER_Handle>(1), DrawAndCallBack, &back),
              0);
    EXPECT_TRUE(DrawUntilShown(display, window.hwnd(), qxtest::WavePicture(kWidth, kHeight)));
    EXPECT_GE(back.calls, 1);
    EXPECT_EQ(back.overlays, back.calls);
    EXPECT_EQ(back.failures, 0);
    EXPECT_EQ(back.format, 3);
}

}  // namespace
