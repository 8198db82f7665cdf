// A button's mouse-over state: lit once, put out once, and for a flat
// button following the window under the cursor.
#include "widgets/mouse_hover.h"

#include <gtest/gtest.h>

#include "winframe/window.h"

namespace {

// Each test gets a visible popup spanning screen points 100,100 to 300,200. SetForegroundWindow
// brings it to the front so the cursor tests can find it under the cursor.
class HoverWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window_.Create("WidgetsHoverHost", "", WS_POPUP | WS_VISIBLE, 0,
                                   RECT{100, 100, 300, 200}, nullptr, 0));
        ::SetForegroundWindow(window_);
    }
    void TearDown() override { window_.DestroyWindow(); }

    wf::Window window_;
    widgets::MouseHover hover_;
};

TEST_F(HoverWindow, EachChangeIsAnsweredOnce) {
    struct Step {
        const char* what;
        // A pointer to Enter or Cancel, so one loop can run both kinds of step against the same
        // hover object.
        bool (widgets::MouseHover::*call)(HWND);
        bool changed;
        bool on;
    };
    const Step steps[] = {
        {"enter", &widgets::MouseHover::Enter, true, true},
        {"enter again", &widgets::MouseHover::Enter, false, true},
        {"cancel", &widgets::MouseHover::Cancel, true, false},
        {"cancel again", &widgets::MouseHover::Cancel, false, false},
        {"enter after cancel", &widgets::MouseHover::Enter, true, true},
    };
    for (const Step& s : steps) {
        // Enter and Cancel answer true only when the lit state actually changes, so a repeat of
        // either answers false.
        EXPECT_EQ((hover_.*s.call)(window_), s.changed) << s.what;
        EXPECT_EQ(hover_.IsOn(), s.on) << s.what;
    }
    // The hover is lit after the last step, so the first Clear changes it and the second finds
    // nothing to change.
    EXPECT_TRUE(hover_.Clear());
    EXPECT_FALSE(hover_.Clear());
    EXPECT_FALSE(hover_.IsOn());
}

TEST_F(HoverWindow, FollowsTheWindowUnderTheCursor) {
    // 200,150 lies inside the window, so Follow lights the hover; the repeat at the same spot
    // changes nothing.
    ASSERT_TRUE(::SetCursorPos(200, 150));
    EXPECT_TRUE(hover_.Follow(window_, true));
    EXPECT_TRUE(hover_.IsOn());
    EXPECT_FALSE(hover_.Follow(window_, true));
    // 5,5 is outside the window, so Follow puts the hover out once and then answers false.
    ASSERT_TRUE(::SetCursorPos(5, 5));
    EXPECT_TRUE(hover_.Follow(window_, true));
    EXPECT_FALSE(hover_.IsOn());
    EXPECT_FALSE(hover_.Follow(window_, true));
}

TEST_F(HoverWindow, AHoverNotificationComesWhenTheMouseRests) {
    ASSERT_TRUE(::SetCursorPos(200, 150));
    ASSERT_TRUE(widgets::MouseHover::AskForHover(window_, 1));
    bool hovered = false;
    const DWORD start = ::GetTickCount();
    // Waits at most five seconds for the hover notice. The unsigned subtraction of tick counts
    // stays right even if the count wraps.
    while (!hovered && ::GetTickCount() - start < 5000) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            hovered = hovered || (msg.message == WM_MOUSEHOVER && msg.hwnd == window_);
            ::DispatchMessageA(&msg);
        }
    }
    EXPECT_TRUE(hovered);
    EXPECT_FALSE(hover_.IsOn());  // lighting up is the owner's step
}

}  // namespace
