// The display part drawing into a child window of a top-level window, as the
// control's panes and the stand-alone player's video area are: the picture
// read back from a screenshot of the child, in every surface mode, for a
// child of a class of its own (with a background brush) and a STATIC.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display.h"
#include "picture_files.h"
#include "test_support.h"
#include "window_shots.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kChildX = 24, kChildY = 16;

using qxtest::Pump;

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

// A top-level window with a grey background and one child of the given
// class at an offset, so that the child's client origin differs from the
// parent's both on the screen and in the parent.
class ParentAndChild {
public:
    ParentAndChild(const wchar_t* childClass, DWORD parentStyle) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = L"QxChildTestFrame";
        RegisterClassW(&wc);
        wc.lpszClassName = L"QxChildTestPane";
        RegisterClassW(&wc);
        parent_ = CreateWindowExW(WS_EX_TOPMOST, L"QxChildTestFrame", L"frame",
                                  WS_POPUP | WS_VISIBLE | parentStyle, 48, 32, kWidth + 2 * kChildX,
                                  kHeight + 2 * kChildY, nullptr, nullptr, wc.hInstance, nullptr);
        child_ = CreateWindowExW(0, childClass, L"", WS_CHILD | WS_VISIBLE, kChildX, kChildY,
                                 kWidth, kHeight, parent_, nullptr, wc.hInstance, nullptr);
        UpdateWindow(parent_);
        Pump();
    }
    ~ParentAndChild() { DestroyWindow(parent_); }
    HWND child() const { return child_; }

private:
    HWND parent_ = nullptr, child_ = nullptr;
};

double MeanError(const std::vector<uint8_t>& shot, const qxtest::YuvPicture& p) {
    double error = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* px = &shot[(y * kWidth + x) * 4];
            const qxtest::Rgb want = qxtest::PlayerRgb(p.Y(x, y), p.U(x, y), p.V(x, y));
            error +=
                (std::abs(px[2] - want.r) + std::abs(px[1] - want.g) + std::abs(px[0] - want.b)) /
                3.0;
        }
    }
    return error / (kWidth * kHeight);
}

struct ChildCase {
    int mode;
    const wchar_t* childClass;
    DWORD parentStyle;
};

class ChildWindowRender : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ChildWindowRender, PictureAppearsInTheChild) {
    const ChildCase c = GetParam();
    ParentAndChild windows(c.childClass, c.parentStyle);
    ASSERT_NE(windows.child(), nullptr);
    plavex::CDisplay display(&plavex::MakeDrawDevice);
    ASSERT_EQ(display.Init(), 0);
    ASSERT_EQ(display.SetWindow(windows.child()), 0);
    ASSERT_EQ(display.SetSurfaceMode(c.mode), 0);
    const qxtest::YuvPicture p = qxtest::WavePicture(kWidth, kHeight);
    // YUV surfaces reach the screen through the window system's conversion.
    const double limit = c.mode == 1 ? 12.0 : 0.5;
    double error = 1e9;
    int result = -1;
    std::vector<uint8_t> shot;
    for (int i = 0; i < 100 && error >= limit; ++i) {
        result = display.Render(p.y.data(), p.u.data(), p.v.data(), kWidth, kHeight, p.yStride,
                                p.uvStride, 1, 2, 0);
        display.Renderer()->WaitForSetUp(30000);  // surfaces are made off this thread
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
        if (result != 0) continue;
        shot = qxtest::ClientScreenshot(windows.child(), kWidth, kHeight);
        error = MeanError(shot, p);
    }
    ASSERT_EQ(result, 0);
    qxtest::SaveShotPpm(qxtest::ScratchDir() + "/child_" + std::to_string(c.mode) + ".ppm", shot,
                        kWidth, kHeight);
    RecordProperty("meanError", std::to_string(error));
    EXPECT_LT(error, limit);
}

// Surface modes 1 (YUY2), 3 (RGB) and 4 (GDI), in a pane of its own class
// and in a STATIC of a parent that leaves its children out of its drawing.
INSTANTIATE_TEST_SUITE_P(Modes, ChildWindowRender,
                         ::testing::Values(ChildCase{1, L"QxChildTestPane", 0},
                                           ChildCase{3, L"QxChildTestPane", 0},
                                           ChildCase{4, L"QxChildTestPane", 0},
                                           ChildCase{1, L"STATIC", WS_CLIPCHILDREN},
                                           ChildCase{3, L"STATIC", WS_CLIPCHILDREN},
                                           ChildCase{4, L"STATIC", WS_CLIPCHILDREN}));

}  // namespace
