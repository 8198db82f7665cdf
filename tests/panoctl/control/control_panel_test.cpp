// The hosted control with its live panel, as a page's container meets it:
// what the screen shows, full screen on and off, keys through the active
// object, and the modal About box and property frame, which the test
// closes as a person would.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "modal_closer.h"
#include "panel/panel_resource.h"
#include "test_support.h"
#include "window_shots.h"

namespace panoctltest {
namespace {

// Client size of the hosted control; screenshots are taken at this size, so the pixel at (x, y)
// starts at byte (y * kWidth + x) * 4 of a shot.
constexpr int kWidth = 644, kHeight = 394;
// Upper bound for each pump loop that waits for drawing or for a window change.
constexpr DWORD kLimitMs = 5000;

// RECT has no equality operator of its own; this one lets the tests compare whole rectangles with
// ==.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A child's rectangle in its parent's client coordinates.
RECT ItemRect(HWND parent, int id) {
    // GetWindowRect gives screen coordinates; mapping from the null window converts both corners
    // (a RECT is two POINTs) into the parent's client coordinates.
    RECT r{};
    ::GetWindowRect(::GetDlgItem(parent, id), &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Pixels of a screenshot (B, G, R, 0) inside rect that pass test(r, g, b).
template <typename Test>
int CountPixels(const std::vector<uint8_t>& shot, const RECT& rect, Test test) {
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            // Pixels outside the screenshot are skipped rather than read, so a rectangle partly
            // off the control counts only its visible part.
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
            const uint8_t* p = &shot[(size_t(y) * kWidth + x) * 4];
            // Memory holds B, G, R, but the test gets red first: bytes {10, 200, 30, 0} call
            // test(30, 200, 10).
            if (test(p[2], p[1], p[0])) ++count;
        }
    }
    return count;
}

class HostedPanel : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        ASSERT_TRUE(HasPanel());
        control_ = host_->ControlWindow();
        // The panel is the control window's first child; every test here relies on it existing,
        // which the assertion above checks.
        panel_ = ::GetWindow(control_, GW_CHILD);
    }
    RECT ScreenRect(HWND window) const {
        RECT r{};
        ::GetWindowRect(window, &r);
        return r;
    }
    // Full screen is detected by the control no longer having window_ as its parent, so entering
    // full screen must move the control out from under the test's window.
    bool InFullScreen() const { return ::GetParent(control_) != window_; }

    HWND control_ = nullptr;
    HWND panel_ = nullptr;
};

TEST_F(HostedPanel, TheScreenShowsThePanelWithItsButtonsOverTheControl) {
    EXPECT_TRUE(::IsWindowVisible(panel_));
    EXPECT_TRUE(ScreenRect(panel_) == ScreenRect(control_));
    // The bar under the video: mute button (muted at start) and the green
    // status word where the panel's layout puts them.
    const RECT mute = ItemRect(panel_, IDC_MUTE);
    // 32 by 22 pixels, 16 from the right and 6 from the bottom: with 644 by 394 that is {596, 366,
    // 628, 388}.
    EXPECT_TRUE(mute == (RECT{kWidth - 48, kHeight - 28, kWidth - 16, kHeight - 6}));
    const RECT status = ItemRect(panel_, IDC_STATUS_STATE);
    std::vector<uint8_t> shot;
    int face = 0, glyph = 0, green = 0;
    // Drawing may come after the control is shown, so the shot is retaken until all three counts
    // pass or kLimitMs runs out; the last shot and counts stay for the message and the saved
    // image.
    const bool shown = host_->PumpUntil(
        [&] {
            shot = qxtest::ClientScreenshot(control_, kWidth, kHeight);
            face = CountPixels(shot, mute, [](int r, int g, int b) {
                return r > g + 30 && r > b + 30;  // the muted face's red
            });
            glyph = CountPixels(shot, mute, [](int r, int g, int b) {
                return r > 220 && g > 220 && b > 220;  // the white speaker
            });
            green = CountPixels(shot, status, [](int r, int g, int b) {
                return g > 180 && r < 90 && b < 90;  // "Ready"
            });
            // Thresholds are pixel counts: at least 201 red face pixels, 11 white glyph pixels and
            // 6 green status pixels.
            return face > 200 && glyph > 10 && green > 5;
        },
        kLimitMs);
    // Saved whether or not the check passed, so a failing run leaves the last picture to look at.
    qxtest::SaveShotPpm(qxtest::ScratchDir() + "\\hosted_control.ppm", shot, kWidth, kHeight);
    EXPECT_TRUE(shown) << "mute face " << face << ", glyph " << glyph << ", status " << green;
    EXPECT_EQ(Text(::GetDlgItem(panel_, IDC_STATUS_STATE)), "Ready");
}

TEST_F(HostedPanel, FullScreenCoversTheScreenAndEscapeBringsTheControlBack) {
    const RECT before = ScreenRect(control_);
    // Primary screen size; both control and panel must cover exactly this rectangle.
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_EQ(CallLong(L"FullScreem"), 0x7EEEEEEE);
    ASSERT_TRUE(InFullScreen());
    EXPECT_TRUE(ScreenRect(control_) == screen);
    EXPECT_TRUE(ScreenRect(panel_) == screen);
    EXPECT_TRUE(::IsWindowVisible(control_));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(panel_, IDC_LEAVE_FULL_SCREEN)));
    // The video area starts under the leave button.
    EXPECT_EQ(ItemRect(panel_, IDC_VIDEO_AREA).top, 21);
    // Keys arrive where the focus is, inside the control.
    HWND focus = ::GetFocus();
    // Escape is posted to the focus window below, so the focus has to be inside the control for
    // the key to reach it.
    ASSERT_TRUE(focus == control_ || ::IsChild(control_, focus));

    // The container's loop hands Escape to the active object.
    ::PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 1);
    // PostMessageA returns before the key is handled; only pumping the container's loop lets it
    // arrive.
    ASSERT_TRUE(host_->PumpUntil([&] { return !InFullScreen(); }, kLimitMs));
    EXPECT_TRUE(ScreenRect(control_) == before);
    EXPECT_TRUE(ScreenRect(panel_) == before);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(panel_, IDC_LEAVE_FULL_SCREEN)));
    // Leaving full screen asks the container for the control's place again, 644 by 394 at the
    // origin.
    EXPECT_TRUE(host_->LastPosRect() == (RECT{0, 0, kWidth, kHeight}));
}

TEST_F(HostedPanel, FullScreenEndsWhenAnotherWindowTakesTheActivation) {
    CallLong(L"FullScreem");
    ASSERT_TRUE(InFullScreen());
    ::SetForegroundWindow(window_);
    ::SetActiveWindow(window_);
    EXPECT_TRUE(host_->PumpUntil([&] { return !InFullScreen(); }, kLimitMs));
    EXPECT_TRUE(::IsWindowVisible(control_));
}

TEST_F(HostedPanel, KeysReachThePanelThroughTheActiveObject) {
    IOleInPlaceActiveObject* active = host_->ActiveObject();
    ASSERT_NE(active, nullptr) << "the control made itself the active object";
    HWND pane = ::GetWindow(::GetDlgItem(panel_, IDC_VIDEO_AREA), GW_CHILD);
    ASSERT_NE(pane, nullptr);
    struct KeyCase {
        const char* what;
        HWND target;
        UINT message;
        WPARAM key;
        HRESULT expected;
    };
    // S_OK means the active object consumed the message, S_FALSE that the container should
    // dispatch it normally.
    const KeyCase cases[] = {
        {"Enter is kept from the page", panel_, WM_KEYDOWN, VK_RETURN, S_OK},
        {"Enter as a character too", panel_, WM_CHAR, 13, S_OK},
        {"Enter in a pane", pane, WM_KEYDOWN, VK_RETURN, S_OK},
        {"Escape goes to the active pane", pane, WM_KEYDOWN, VK_ESCAPE, S_OK},
        {"the control's own window counts as the panel", control_, WM_KEYDOWN, VK_RETURN, S_OK},
        {"other keys go on to their window", panel_, WM_KEYDOWN, 'A', S_FALSE},
        {"not a key, though its wParam is 27", pane, WM_MOUSEMOVE, 27, S_FALSE},
        {"keys of the page's other windows", window_, WM_KEYDOWN, VK_RETURN, S_FALSE},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fields in order: hwnd, message, wParam, lParam, time, pt.
        MSG msg{c.target, c.message, c.key, 1, ::GetTickCount(), {}};
        EXPECT_EQ(active->TranslateAccelerator(&msg), c.expected);
    }
    // None of these keys, Escape included, may have switched full screen on.
    EXPECT_FALSE(InFullScreen());
}

TEST_F(HostedPanel, AboutBoxIsModalOverTheControlAndClosesWithOk) {
    // Closes the box the control opens with IDOK and records what it saw in closer.seen, which is
    // read after the call returns.
    ModalCloser closer(control_, IDOK);
    EXPECT_EQ(CallLong(L"AboutBox"), 0x7EEEEEEE);
    EXPECT_EQ(closer.seen.caption, "About Panoctl Control");
    EXPECT_TRUE(Contains(closer.seen.texts, "Panoview ActiveX Control Module, version 1.0.0.2"));
    // The owner is disabled while the box is up and enabled again once it closed.
    EXPECT_TRUE(closer.seen.ownerDisabled);
    EXPECT_FALSE(::IsWindow(closer.seen.box));
    EXPECT_TRUE(::IsWindowEnabled(control_));
}

TEST_F(HostedPanel, PropertiesVerbOpensTheFrameWithTheGeneralPage) {
    ModalCloser closer(nullptr, IDCANCEL);
    RECT rect{0, 0, kWidth, kHeight};
    // DoVerb returns only after the frame was closed, so the checks below see what ModalCloser
    // recorded and a destroyed box.
    EXPECT_EQ(host_->Object()->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, window_, &rect),
              S_OK);
    ASSERT_NE(closer.seen.box, nullptr) << "no property frame was shown";
    EXPECT_NE(closer.seen.caption.find("Panoctl Control"), std::string::npos)
        << closer.seen.caption;
    EXPECT_EQ(closer.seen.tab, "General");
    EXPECT_TRUE(Contains(closer.seen.texts, "The control has no properties to set here."));
    EXPECT_FALSE(::IsWindow(closer.seen.box));
}

}  // namespace
}  // namespace panoctltest
