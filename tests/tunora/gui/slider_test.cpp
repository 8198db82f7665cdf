// The tuning program's bitmap slider and its page-side helpers, in a window
// of their own.
#include <gtest/gtest.h>

#include <vector>

#include "gui_support.h"
#include "resource.h"
#include "widgets/bitmap_slider.h"
#include "winframe/text.h"

namespace {

using tunora_test::Settle;

// One slider message as the parent received it: wParam carries the slider's ID, lParam its value.
struct Posted {
    UINT message;
    WPARAM id;
    LPARAM position;
};

// Collects what the slider posts to its parent.
class Host : public wf::Window {
public:
    std::vector<Posted> posted;

protected:
    // Records both slider messages and reports them handled; everything else gets the base
    // window's handling.
    bool OnMessage(wf::Message& m) override {
        if (m.id == WM_SLIDER_MOVING || m.id == WM_SLIDER_MOVED) {
            posted.push_back({m.id, m.wParam, m.lParam});
            return true;
        }
        return wf::Window::OnMessage(m);
    }
};

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A visible top-level host gives the slider a real parent to post to.
        ASSERT_TRUE(host_.Create("TunoraSliderHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                 RECT{0, 0, 300, 100}, nullptr, 0));
        // 110 pixels wide with the 10-pixel thumb: 100 pixels of travel.
        ASSERT_TRUE(slider_.CreateControl("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0,
                                          RECT{10, 10, 120, 21}, host_, 242));
        // Both bitmaps come from the program's resources; a failed load stops the test in SetUp.
        ASSERT_TRUE(slider_.SetChannelBitmaps(IDB_SLIDER_CHANNEL, 0, FALSE, 0, 0, 0));
        ASSERT_TRUE(slider_.SetThumbBitmaps(IDB_SLIDER_THUMB, 0, TRUE, 0xFF000000, 0, 0));
        slider_.ShowFocusRect(FALSE, FALSE);
        // Range 0 to 100 over the 100 pixels of travel.
        slider_.SetRange(0, 100, TRUE);
    }
    void TearDown() override { host_.DestroyWindow(); }

    // Sent synchronously at height 5, inside the 11-pixel-high control, with the left button
    // flagged.
    void Mouse(UINT message, int x) { slider_.Send(message, MK_LBUTTON, MAKELPARAM(x, 5)); }

    Host host_;
    CBitmapSlider slider_;
};

TEST_F(SliderTest, DragPostsMovingPerNewPlaceAndOneMovedAtTheEnd) {
    // At value 0 the thumb's centre sits at ValueToPixel(0), so a press 3 pixels right of it lands
    // on the thumb.
    int centre = slider_.ValueToPixel(0);
    Mouse(WM_LBUTTONDOWN, centre + 3);  // on the thumb: the offset is kept
    Mouse(WM_MOUSEMOVE, centre + 3 + 50);
    Mouse(WM_MOUSEMOVE, centre + 3 + 50);  // no new place: nothing
    // 500 is far past the right end, so the value clamps to 100, a new place, and another MOVING
    // is posted.
    Mouse(WM_MOUSEMOVE, 500);              // beyond the end
    Mouse(WM_LBUTTONUP, 500);
    Settle();
    // Three posts: MOVING at +50, MOVING at 100, then MOVED at 100 on release; the repeated move
    // added nothing.
    ASSERT_EQ(host_.posted.size(), 3u);
    EXPECT_EQ(host_.posted[0].message, WM_SLIDER_MOVING);
    EXPECT_EQ(host_.posted[0].id, 242u);
    // The 3-pixel offset from the press is subtracted, so the value is that of centre+50.
    EXPECT_EQ(host_.posted[0].position, slider_.PixelToValue(centre + 50));
    EXPECT_EQ(host_.posted[1].position, 100);
    EXPECT_EQ(host_.posted[2].message, WM_SLIDER_MOVED);
    EXPECT_EQ(host_.posted[2].position, 100);
    EXPECT_FALSE(slider_.IsDragging());
}

TEST_F(SliderTest, PressBesideTheThumbJumpsToTheCursor) {
    // Pixel 60 is off the thumb at value 0, so the thumb jumps there; converting the value back
    // gives 60 again.
    Mouse(WM_LBUTTONDOWN, 60);
    Mouse(WM_LBUTTONUP, 60);
    Settle();
    ASSERT_EQ(host_.posted.size(), 2u);
    EXPECT_EQ(host_.posted[1].position, slider_.PixelToValue(60));
    EXPECT_EQ(slider_.ValueToPixel(slider_.GetPos()), 60);
}

// Only a drag that began on the slider moves it: a release alone posts no
// "moved".
TEST_F(SliderTest, ReleaseWithoutPressPostsNothing) {
    Mouse(WM_LBUTTONUP, 40);
    Settle();
    EXPECT_TRUE(host_.posted.empty());
}

TEST_F(SliderTest, KeysMoveAndPostMoved) {
    // From 95, Page Down stops at 100, Home goes to 0 and Right steps to 1; keys post only MOVED.
    slider_.SetPos(95);
    slider_.Send(WM_KEYDOWN, VK_NEXT, 1);
    slider_.Send(WM_KEYDOWN, VK_HOME, 1);
    slider_.Send(WM_KEYDOWN, VK_RIGHT, 1);
    Settle();
    ASSERT_EQ(host_.posted.size(), 3u);
    EXPECT_EQ(host_.posted[0].position, 100);
    EXPECT_EQ(host_.posted[1].position, 0);
    EXPECT_EQ(host_.posted[2].position, 1);
    for (const Posted& p : host_.posted) EXPECT_EQ(p.message, WM_SLIDER_MOVED);
}

TEST_F(SliderTest, SetPosClampsAndPostsNothing) {
    slider_.SetPos(150);
    EXPECT_EQ(slider_.GetPos(), 100);
    slider_.SetPos(-5);
    EXPECT_EQ(slider_.GetPos(), 0);
    Settle();
    EXPECT_TRUE(host_.posted.empty());
    // 4711 names no bitmap resource, so loading fails and FALSE is returned.
    EXPECT_FALSE(slider_.SetThumbBitmaps(4711, 0, TRUE, 0xFF000000, 0, 0));
}

TEST_F(SliderTest, DisabledSliderIgnoresTheMouse) {
    slider_.SetEnabled(FALSE);
    Mouse(WM_LBUTTONDOWN, 60);
    Mouse(WM_LBUTTONUP, 60);
    Settle();
    EXPECT_TRUE(host_.posted.empty());
}

TEST(Resources, ChineseTextsSurviveTheCodePage) {
    const WCHAR* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource's own UTF-16 text and
    // returns its length; that text is not NUL-terminated, so the length bounds the copy.
    int length = ::LoadStringW(::GetModuleHandleA(nullptr), IDS_GAMMA_RANGE,
                               reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_GT(length, 0);
    std::wstring loaded(text, static_cast<size_t>(length));
    // Compared code point by code point, so the check does not depend on the build's code page.
    EXPECT_EQ(loaded,
              L"\u8bf7\u8f93\u5165"
              L"0\u5230"
              L"255\u4e4b\u95f4\u7684\u6570\u503c\uff01");
    // String 214 is the format that the pages' "Set ... Success." statuses match.
    EXPECT_EQ(wf::String::Load(214), "Set %s Success.");
    EXPECT_EQ(wf::String::Load(224), "Net Disconnected.");
}

}  // namespace
