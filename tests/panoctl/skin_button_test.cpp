// The skin button in a real window under the system's button class: kinds,
// checked state, radio groups, faces drawn through the parent's owner-draw
// notification and the window shape made from the mask.
#include "widgets/skin_button.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "winframe/app.h"

namespace {

// Bitmap resource ids for the normal face, the down face and the mask; the pixel tests expect red
// from the face and blue from the down face.
constexpr UINT kFace = 101, kDown = 102, kMask = 103;
// kGreen is the background DrawnPixel lays down, so a green pixel shows where the button drew
// nothing.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0);

class SkinButtonTest : public ::testing::Test {
protected:
    // One shown host for all cases: hiding a top-level window costs the
    // system a wait for the display each time.
    static void SetUpTestSuite() {
        // Every button a test makes is a child of this host, which lives until TearDownTestSuite.
        host_ = new wf::Window;
        host_->Create("SkinButtonHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                      RECT{0, 0, 300, 200}, nullptr, 0);
    }
    static void TearDownTestSuite() {
        host_->DestroyWindow();
        delete host_;
    }
    // Each test stops at once if the shared host could not be created.
    void SetUp() override { ASSERT_NE(host_->Handle(), nullptr); }

    // Each button is 40 by 20 pixels with its left edge at x.
    void Make(CSkinButton& b, DWORD style, UINT id, int x = 10) {
        ASSERT_TRUE(
            b.Create("", WS_CHILD | WS_VISIBLE | style, RECT{x, 10, x + 40, 30}, *host_, id));
    }
    // Three radio buttons of one group.
    void MakeGroup(CSkinButton& a, CSkinButton& b, CSkinButton& c) {
        // WS_GROUP on the first button opens the group, and the next two siblings join it; they
        // sit 50 pixels apart, so they do not overlap.
        Make(a, BS_AUTORADIOBUTTON | WS_GROUP, 200, 10);
        Make(b, BS_AUTORADIOBUTTON, 201, 60);
        Make(c, BS_AUTORADIOBUTTON, 202, 110);
    }
    // Packs x into the low word and y into the high word, as mouse messages carry client
    // coordinates.
    static LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

    // Draws the button into an 8 x 6 picture over a green background.
    COLORREF DrawnPixel(CSkinButton& b, UINT state, int x, int y) {
        // A memory DC with a bitmap compatible with the screen, so the pixels read back are in the
        // screen's format.
        wf::CompatibleDc dc(nullptr);
        HDC screen = ::GetDC(nullptr);
        wf::Bitmap target;
        target.CreateCompatible(screen, 8, 6);
        ::ReleaseDC(nullptr, screen);
        // The old bitmap is put back before returning, so target is not left selected.
        HGDIOBJ old = dc.Select(target);
        dc.FillSolidRect(RECT{0, 0, 8, 6}, kGreen);
        // Fields in order: control type, control id, item 0, draw-entire action, the state flags
        // under test, the button window, the DC and the 8 by 6 rectangle.
        DRAWITEMSTRUCT item{ODT_BUTTON, b.ControlId(),    0, ODA_DRAWENTIRE, state, b,
                            dc,         RECT{0, 0, 8, 6}, 0};
        // Sent to the host, as the system would send it, so the button's face drawing is reached
        // through its parent.
        host_->Send(WM_DRAWITEM, b.ControlId(), reinterpret_cast<LPARAM>(&item));
        // The pixel is read while target is still selected.
        const COLORREF c = ::GetPixel(dc, x, y);
        dc.Select(old);
        return c;
    }

    static wf::Window* host_;
};

wf::Window* SkinButtonTest::host_ = nullptr;

TEST_F(SkinButtonTest, KindComesFromTheStyleAndTheButtonBecomesOwnerDrawn) {
    const struct {
        DWORD style;
        CSkinButton::Kind kind;
    } cases[] = {{BS_PUSHBUTTON, CSkinButton::kPush},
                 {BS_AUTOCHECKBOX, CSkinButton::kCheck},
                 {BS_AUTORADIOBUTTON, CSkinButton::kRadio}};
    UINT id = 200;
    for (const auto& c : cases) {
        // Each style maps to a kind, and the button type in the style's low four bits becomes
        // BS_OWNERDRAW.
        CSkinButton b;
        Make(b, c.style, id++);
        EXPECT_EQ(b.GetKind(), c.kind) << c.style;
        EXPECT_EQ(b.Style() & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
    }
}

TEST_F(SkinButtonTest, PushButtonNeverReportsChecked) {
    CSkinButton b;
    Make(b, BS_PUSHBUTTON, 200);
    // Checking a push button has no effect.
    b.SetCheck(1);
    EXPECT_EQ(b.Check(), 0);
}

TEST_F(SkinButtonTest, CheckBoxTogglesOnReleaseInsideAndOnSpaceOnly) {
    CSkinButton b;
    Make(b, BS_AUTOCHECKBOX, 200);
    // A press and release at one point inside the 40 by 20 button toggles the check; a release at
    // x = 200 lies outside and does not. Space toggles the check, and Return does not.
    b.Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 5));
    b.Send(WM_LBUTTONUP, 0, Point(5, 5));
    EXPECT_EQ(b.Check(), 1);
    EXPECT_FALSE(b.IsPressed());
    b.Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 5));
    b.Send(WM_LBUTTONUP, 0, Point(200, 5));  // released outside
    EXPECT_EQ(b.Check(), 1);
    b.Send(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(b.Check(), 0);
    b.Send(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(b.Check(), 0);
}

TEST_F(SkinButtonTest, CheckingARadioButtonUnchecksTheRestOfItsGroup) {
    CSkinButton a, b, c;
    MakeGroup(a, b, c);
    // a and then c are checked, so only c should stay checked.
    for (CSkinButton* checked : {&a, &c}) {
        checked->SetCheck(1);
        wf::PumpPending();  // each check delivered before the next starts
    }
    EXPECT_EQ(a.Check(), 0);
    EXPECT_EQ(c.Check(), 1);
    // For a radio button, a release inside is enough to check it and clear the rest of the group;
    // no press is sent first.
    b.Send(WM_LBUTTONUP, 0, Point(5, 5));
    wf::PumpPending();
    EXPECT_EQ(b.Check(), 1);
    EXPECT_EQ(c.Check(), 0);
}

TEST_F(SkinButtonTest, AHiddenRadioButtonStillFinishesItsGroupWalk) {
    CSkinButton a, b, c;
    MakeGroup(a, b, c);
    c.SetCheck(1);
    wf::PumpPending();
    // a is hidden and disabled before it is checked, yet it still takes the check and clears c.
    a.Show(SW_HIDE);
    a.Enable(false);
    a.SetCheck(1);  // the system's walk from a never comes back to a
    wf::PumpPending();
    EXPECT_EQ(a.Check(), 1);
    EXPECT_EQ(c.Check(), 0);
}

TEST_F(SkinButtonTest, FacesFollowTheState) {
    CSkinButton b;
    Make(b, BS_AUTOCHECKBOX, 200);
    // The seventh argument chooses stretching: 1 here; the unscaled test passes 0.
    b.SetSkin(kFace, kDown, 0, 0, 0, 0, 1, 0, 0);
    // Unselected draws the face (red) and selected draws the down face (blue); a checked box draws
    // the down face without being selected.
    EXPECT_EQ(DrawnPixel(b, 0, 4, 3), kRed);
    EXPECT_EQ(DrawnPixel(b, ODS_SELECTED, 4, 3), kBlue);
    EXPECT_EQ(DrawnPixel(b, ODS_DISABLED, 7, 0), kRed);  // disabled falls back to normal
    b.SetCheck(1);
    EXPECT_EQ(DrawnPixel(b, 0, 4, 3), kBlue);
}

TEST_F(SkinButtonTest, MaskKeepsTheBackgroundWhereItIsWhite) {
    CSkinButton b;
    Make(b, BS_PUSHBUTTON, 200);
    // With the mask, the left edge and the top row stay green and the centre is red, so those
    // points are white in the mask.
    b.SetSkin(kFace, kDown, 0, 0, 0, kMask, 1, 0, 0);
    EXPECT_EQ(DrawnPixel(b, 0, 0, 3), kGreen);
    EXPECT_EQ(DrawnPixel(b, 0, 4, 0), kGreen);
    EXPECT_EQ(DrawnPixel(b, 0, 4, 3), kRed);
}

TEST_F(SkinButtonTest, UnscaledMaskSizesAndShapesTheWindow) {
    CSkinButton b;
    Make(b, BS_PUSHBUTTON, 200);
    // Unstretched, the window takes the mask's 8 by 6 size and a region that leaves out those
    // white points.
    b.SetSkin(kFace, kDown, 0, 0, 0, kMask, 0, 0, 0);
    const RECT r = b.WindowRect();
    EXPECT_EQ(r.right - r.left, 8);
    EXPECT_EQ(r.bottom - r.top, 6);
    // GetWindowRgn copies into an existing region, so an empty one is made to receive it.
    wf::Region shape(::CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(::GetWindowRgn(b, shape), ERROR);
    EXPECT_FALSE(::PtInRegion(shape, 0, 3));
    EXPECT_FALSE(::PtInRegion(shape, 4, 0));
    EXPECT_TRUE(::PtInRegion(shape, 4, 3));
    // The window has its own copy: the button's region stays alive.
    EXPECT_EQ(::GetObjectType(b.GetRegion()), static_cast<DWORD>(OBJ_REGION));
    EXPECT_TRUE(::PtInRegion(b.GetRegion(), 4, 3));
    ::SetWindowRgn(b, nullptr, FALSE);
    EXPECT_EQ(::GetObjectType(b.GetRegion()), static_cast<DWORD>(OBJ_REGION));
}

TEST_F(SkinButtonTest, StretchedMaskKeepsTheSizeWithARectangle) {
    CSkinButton b;
    Make(b, BS_PUSHBUTTON, 200);
    // Stretched, the window keeps its 40-pixel width and gets a plain rectangle that includes the
    // corner the mask would cut.
    b.SetSkin(kFace, 0, 0, 0, 0, kMask, 1, 0, 0);
    const RECT r = b.WindowRect();
    EXPECT_EQ(r.right - r.left, 40);
    wf::Region shape(::CreateRectRgn(0, 0, 0, 0));
    ASSERT_EQ(::GetWindowRgn(b, shape), SIMPLEREGION);
    EXPECT_TRUE(::PtInRegion(shape, 0, 0));
}

TEST_F(SkinButtonTest, CaptionColourStartsAsTheSystemTextColour) {
    CSkinButton b;
    Make(b, BS_PUSHBUTTON, 200);
    // SetCaptionColor returns the colour it replaced, so the first call shows the starting colour.
    EXPECT_EQ(b.SetCaptionColor(RGB(1, 2, 3)), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(b.SetCaptionColor(0), RGB(1, 2, 3));
}

// Carried through EnumThreadWindows' LPARAM: the tool to look for and each tooltip found with its
// text.
struct TipSearch {
    HWND tool;
    std::vector<std::pair<HWND, std::string>> found;
};

BOOL CALLBACK VisitTip(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<TipSearch*>(p);
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    // Only tooltip windows are asked. Each callback returns TRUE, so enumeration always goes on to
    // every window.
    if (::lstrcmpiA(name, TOOLTIPS_CLASSA) != 0) return TRUE;
    TTTOOLINFOA info{};
    // The tool is looked up by the button's handle in both hwnd and uId; a tooltip without that
    // tool answers 0 and is skipped.
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.hwnd = s->tool;
    info.uId = reinterpret_cast<UINT_PTR>(s->tool);
    if (!::SendMessageA(w, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info))) return TRUE;
    // TTM_GETTEXTA takes the buffer size in wParam and writes into lpszText.
    char text[80] = {};
    info.lpszText = text;
    ::SendMessageA(w, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    s->found.emplace_back(w, text);
    return TRUE;
}

// The tooltips of this thread that hold a tool for `tool` (identified by
// its handle, as the button adds itself), with the text each gives for it.
std::vector<std::pair<HWND, std::string>> TipsFor(HWND tool) {
    TipSearch search{tool, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), VisitTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(SkinButtonTest, TipTextMakesTheTooltipOnceAndUpdatesIt) {
    CSkinButton b;
    Make(b, BS_PUSHBUTTON, 200);
    // No tooltip exists before any tip text is set.
    EXPECT_TRUE(TipsFor(b.Handle()).empty());
    b.SetTipText("Play");
    const auto first = TipsFor(b.Handle());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].second, "Play");
    b.SetTipText("Pause");
    const auto second = TipsFor(b.Handle());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].first, first[0].first);  // the same tooltip, not a second one
    EXPECT_EQ(second[0].second, "Pause");
    // A relayed mouse move must not create a second tooltip.
    b.Send(WM_MOUSEMOVE, 0, Point(3, 3));  // relayed without harm
    EXPECT_EQ(TipsFor(b.Handle()).size(), 1u);
}

}  // namespace
