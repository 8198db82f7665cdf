// The panes and the video area's menu as real windows under Wine: layouts
// applied to windows, the active pane kept among the sixteen, only the
// Escape key swallowed, signed mouse positions in what the panes post, and
// menu texts kept by the area.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "pane_host.h"
#include "videoarea/pane_manager.h"
#include "videoarea/pane_messages.h"
#include "videoarea/video_area_wnd.h"

namespace videoarea {
namespace {

TEST(PaneWindows, LayoutsPlaceThePaneWindows) {
    PaneHost host;
    CPaneManager panes(kControlArea);
    // Layout kind 1 is the four-pane grid, and the last argument is the first pane the layout
    // starts from.
    ASSERT_EQ(panes.SetLayout(1, host.area, 0), 0);
    for (int k = 0; k < 4; ++k) {
        HWND w = nullptr;
        ASSERT_EQ(panes.GetPaneWindow(k, &w), 0);
        // GetWindowRect gives screen coordinates, so MapWindowPoints turns both corners into the
        // area's client coordinates, which is what PlanGrid works in.
        RECT r;
        ::GetWindowRect(w, &r);
        ::MapWindowPoints(nullptr, host.area, reinterpret_cast<POINT*>(&r), 2);
        // The expected rectangle comes from PlanGrid itself, so this test checks that each window
        // is put where the plan says (pane 0 at {2, 2, 199, 149}), not the plan's arithmetic.
        const PaneRect want = PlanGrid(4, {0, 0, 400, 300}, 0).rects[k];
        EXPECT_EQ(r.left, want.left) << k;
        EXPECT_EQ(r.bottom, want.bottom) << k;
    }
    EXPECT_EQ(panes.SetLayout(4, host.area, 0), kPaneErrKind);
    EXPECT_EQ(panes.SetLayout(0, nullptr, 0), kPaneErrArgument);
    // A single-pane layout with a first pane that has no window is refused rather than applied.
    EXPECT_EQ(panes.SetLayout(0, host.area, 9), kPaneErrLayout);  // pane 9 never made
    ASSERT_EQ(panes.SetLayout(0, host.area, 2), 0);
    PaneRect r;
    ASSERT_EQ(panes.GetPaneRect(2, &r), 0);
    // One pane fills the 400 by 300 area less a 2-pixel margin on every side: 400 - 2 = 398 and
    // 300 - 2 = 298.
    EXPECT_EQ(r, (PaneRect{2, 2, 398, 298}));
    ASSERT_EQ(panes.GetPaneRect(0, &r), 0);
    // Pane 0 is not shown in this layout, so its reported rectangle is the empty one.
    EXPECT_EQ(r, PaneRect{});
}

TEST(PaneWindows, ActivePaneStaysAmongTheSixteen) {
    PaneHost host;
    CPaneManager panes(kControlArea);
    // Kind 3 makes all sixteen panes.
    ASSERT_EQ(panes.SetLayout(3, host.area, 0), 0);
    int32_t active = -1;
    // Each pair is the index asked for and the active pane after it. 5 is taken as it is, -1
    // leaves 5 in place, 99 is held at 15 and -7 at 0.
    const int cases[][2] = {{5, 5}, {-1, 5}, {99, 15}, {-7, 0}};
    for (const auto& c : cases) {
        // SelectPane answers 0 even when the index it is given is out of range and gets clamped.
        EXPECT_EQ(panes.SelectPane(c[0]), 0);
        panes.GetActivePane(&active);
        EXPECT_EQ(active, c[1]) << c[0];
    }
    HWND w = nullptr;
    EXPECT_EQ(panes.GetPaneWindow(16, &w), -1);
    // After the last case pane 0 is active, so only pane 0 takes a drawing mode.
    EXPECT_EQ(panes.SetPaneDrawingMode(3, 1), -1);  // not the active pane
    EXPECT_EQ(panes.SetPaneDrawingMode(0, 1), 0);
}

TEST(PaneWindows, OnlyTheEscapeKeyIsSwallowed) {
    PaneHost host;
    CPaneManager panes(kControlArea);
    ASSERT_EQ(panes.SetLayout(0, host.area, 0), 0);
    HWND pane = nullptr;
    panes.GetPaneWindow(0, &pane);
    struct Case {
        UINT message;
        WPARAM wParam;
        BOOL swallowed;
    };
    // Only key messages with wParam 27 are swallowed. Enter (13) on a key message, and 27 arriving
    // as the wParam of mouse or timer messages, all pass.
    const Case cases[] = {{WM_KEYDOWN, 27, TRUE},    {WM_KEYUP, 27, TRUE},
                          {WM_KEYDOWN, 13, FALSE},   {WM_LBUTTONDOWN, 27, FALSE},
                          {WM_MOUSEMOVE, 27, FALSE}, {WM_TIMER, 27, FALSE}};
    for (const Case& c : cases) {
        MSG msg{};
        msg.hwnd = pane;
        msg.message = c.message;
        msg.wParam = c.wParam;
        EXPECT_EQ(panes.ForwardToActivePane(&msg), c.swallowed) << c.message;
    }
}

TEST(PaneWindows, PanesPostSignedPositions) {
    PaneHost host;
    CPaneManager panes(kControlArea);
    ASSERT_EQ(panes.SetLayout(1, host.area, 0), 0);
    HWND pane0 = nullptr, pane1 = nullptr;
    panes.GetPaneWindow(0, &pane0);
    panes.GetPaneWindow(1, &pane1);
    // This call drains whatever the layout posted, so the next call sees only what the click
    // posts.
    host.Posted();
    // A click on another pane selects it.
    ::SendMessageA(pane1, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(10, 10));
    // Pane 0 was active, so the press on pane 1 first posts a selection notice and then the begin
    // notice. The begin notice's lParam is 0 here, not the click's point.
    std::vector<MSG> posted = host.Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, WM_PANE_SELECTED);
    EXPECT_EQ(posted[1].message, WM_PANE_DRAW_BEGIN);
    EXPECT_EQ(posted[1].lParam, 0);
    // A drag on the active pane in drawing mode that leaves it up and left.
    ASSERT_EQ(panes.SetPaneDrawingMode(1, 1), 0);
    ::SendMessageA(pane1, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(5, 6));
    ::SendMessageA(pane1, WM_MOUSEMOVE, MK_LBUTTON, PackPoint(-3, -9));
    ::SendMessageA(pane1, WM_LBUTTONUP, 0, PackPoint(-20, 4));
    posted = host.Posted();
    // Pane 1 is already active, so no selection notice comes: just one message each for the press,
    // the move and the release.
    ASSERT_EQ(posted.size(), 3u);
    const UINT order[] = {WM_PANE_DRAW_BEGIN, WM_PANE_DRAW_MOVE, WM_PANE_DRAW_END};
    // The points lie above and to the left of the pane, so they must come back from PointX and
    // PointY as negative numbers, not as large 16-bit values.
    const int xs[] = {5, -3, -20}, ys[] = {6, -9, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(posted[i].message, order[i]);
        // wParam carries the posting pane's index.
        EXPECT_EQ(posted[i].wParam, 1u);
        EXPECT_EQ(PointX(posted[i].lParam), xs[i]);
        EXPECT_EQ(PointY(posted[i].lParam), ys[i]);
    }
}

TEST(PaneWindows, OwnerDrawnMenuKeepsItsTexts) {
    PaneHost host;
    CVideoAreaWnd area(kControlArea);
    // The area takes over the host's child window and stays attached until Detach at the end.
    ASSERT_TRUE(area.Subclass(host.area));
    MenuOwner owner;
    area.SetOwner(&owner);
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, kRecord, "Rec");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, kConnect, "Connect");
    ::SendMessageA(host.area, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // Handling WM_INITMENU turns the first item into an owner-drawn one. The area then keeps the
    // item's text itself, as ItemText shows.
    EXPECT_NE(::GetMenuState(menu, 0, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
    EXPECT_EQ(area.ItemText(kRecord), "Rec");
    EXPECT_EQ(area.ItemText(kConnect), "Connect");
    // A second opening of the same menu keeps the texts taken the first time.
    ::SendMessageA(host.area, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_EQ(area.ItemText(kConnect), "Connect");
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemID = kRecord;
    ::SendMessageA(host.area, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    // A text item is measured at a fixed 120 by 20, whatever its text.
    EXPECT_EQ(item.itemWidth, 120u);
    EXPECT_EQ(item.itemHeight, 20u);
    // itemID is left at 0, as for the separator, which is measured only 1 pixel high.
    MEASUREITEMSTRUCT separator{};
    separator.CtlType = ODT_MENU;
    ::SendMessageA(host.area, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&separator));
    EXPECT_EQ(separator.itemHeight, 1u);
    ::DestroyMenu(menu);
    ::SendMessageA(host.area, WM_COMMAND, kConnect, 0);
    ::SendMessageA(host.area, WM_PANE_SELECTED, 0, 0);
    // The command and the selection notice reach the owner even after the menu is destroyed.
    EXPECT_EQ(owner.commands, std::vector<UINT>{kConnect});
    EXPECT_EQ(owner.selected, 1);
    // Detached while the window still exists, before PaneHost's destructor destroys the panel and
    // the area with it.
    area.Detach();
}

}  // namespace
}  // namespace videoarea
