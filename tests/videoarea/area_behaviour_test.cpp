// The control's and the player's video areas as real windows side by side:
// what the behaviour record changes (layouts and codes, where a click or a
// double click goes, the menu's size and colours, the flat menus) and
// nothing else.
#include "videoarea/area_behaviour.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "pane_host.h"
#include "videoarea/menu_hook.h"
#include "videoarea/pane_manager.h"
#include "videoarea/pane_messages.h"
#include "videoarea/video_area_wnd.h"

namespace videoarea {
namespace {

// One row per kind of area: a name for failure messages, its behaviour record, and how many pane
// windows it has, which is checked from both sides of the limit.
struct Area {
    const char* name;
    const AreaBehaviour* behaviour;
    int32_t paneLimit;
};
const Area kAreas[] = {{"control", &kControlArea, 16}, {"player", &kPlayerArea, 1}};

TEST(AreaBehaviour, LayoutsAndCodesFollowTheRecord) {
    for (const Area& a : kAreas) {
        const AreaBehaviour& b = *a.behaviour;
        PaneHost host;
        CPaneManager panes(b);
        HWND pane = nullptr;
        EXPECT_EQ(panes.GetPaneWindow(0, &pane), -1) << a.name;  // no parent yet
        // Layout number b.layouts is past the record's layouts and gives its errKind; a null
        // parent or a null out pointer gives errArgument.
        EXPECT_EQ(panes.SetLayout(b.layouts, host.area, 0), b.errKind) << a.name;
        EXPECT_EQ(panes.SetLayout(0, nullptr, 0), b.errArgument) << a.name;
        EXPECT_EQ(panes.GetActivePane(nullptr), b.errArgument) << a.name;
        EXPECT_EQ(panes.GetLayout(nullptr), b.errArgument) << a.name;
        // Layout 0 is a single pane inset by singleMargin on each side of the 400 by 300 host
        // area.
        ASSERT_EQ(panes.SetLayout(0, host.area, 0), 0) << a.name;
        PaneRect r;
        ASSERT_EQ(panes.GetPaneRect(0, &r), 0) << a.name;
        const int32_t m = b.singleMargin;
        EXPECT_EQ(r, (PaneRect{m, m, 400 - m, 300 - m})) << a.name;
        // Pane windows exist for indices 0 to paneLimit - 1: 16 for the control and 1 for the
        // player.
        EXPECT_EQ(panes.GetPaneWindow(a.paneLimit, &pane), -1) << a.name;
        EXPECT_EQ(panes.GetPaneWindow(a.paneLimit - 1, &pane), 0) << a.name;
        EXPECT_NE(pane, nullptr) << a.name;
    }
}

TEST(AreaBehaviour, APressOnAnotherPaneTellsThePanelOrTheArea) {
    for (const Area& a : kAreas) {
        PaneHost host;
        CPaneManager panes(*a.behaviour);
        ASSERT_EQ(panes.SetLayout(0, host.area, 0), 0);
        HWND pane = nullptr;
        panes.GetPaneWindow(0, &pane);
        // The active pane is one the layout does not show.
        ASSERT_EQ(panes.SelectPane(5), 0);
        // Drains whatever the layout and selection posted, so only the press's messages are
        // counted.
        host.Posted();
        ::SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(4, 4));
        const std::vector<MSG> posted = host.Posted();
        // Areas that report drawing tell the panel window of the selection and then of a draw
        // beginning; the others post only the selection, to the area itself.
        if (a.behaviour->reportsDrawing) {
            ASSERT_EQ(posted.size(), 2u) << a.name;
            EXPECT_EQ(posted[0].hwnd, host.panel);
            EXPECT_EQ(posted[0].message, WM_PANE_SELECTED);
            EXPECT_EQ(posted[1].message, WM_PANE_DRAW_BEGIN);
        } else {
            ASSERT_EQ(posted.size(), 1u) << a.name;
            EXPECT_EQ(posted[0].hwnd, host.area);
            EXPECT_EQ(posted[0].message, WM_PANE_SELECTED);
        }
        int32_t active = -1;
        panes.GetActivePane(&active);
        // The pressed pane becomes the active one.
        EXPECT_EQ(active, 0) << a.name;
        // A second press on the now active pane tells nobody of a selection.
        ::SendMessageA(pane, WM_RBUTTONDOWN, MK_RBUTTON, PackPoint(4, 4));
        EXPECT_TRUE(host.Posted().empty()) << a.name;
    }
}

TEST(AreaBehaviour, ADoubleClickFillsTheScreenOrTellsTheAreasOwner) {
    for (const Area& a : kAreas) {
        PaneHost host;
        CVideoAreaWnd area(*a.behaviour);
        ASSERT_TRUE(area.Subclass(host.area));
        MenuOwner owner;
        area.SetOwner(&owner);
        CPaneManager panes(*a.behaviour);
        ASSERT_EQ(panes.SetLayout(0, host.area, 0), 0);
        HWND pane = nullptr;
        panes.GetPaneWindow(0, &pane);
        ::SendMessageA(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, PackPoint(4, 4));
        // A full-screen pane loses its parent; otherwise it stays in place and the double click is
        // posted instead.
        const bool alone = ::GetParent(pane) == nullptr;
        EXPECT_EQ(alone, a.behaviour->paneFullScreen) << a.name;
        // Dispatching the posted messages lets the subclassed area hand the double click to its
        // owner.
        for (const MSG& m : host.Posted()) ::DispatchMessageA(&m);
        EXPECT_EQ(owner.doubleClicks, a.behaviour->paneFullScreen ? 0 : 1) << a.name;
        MSG escape{pane, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
        // Escape is handled through the active pane in both kinds of area.
        EXPECT_TRUE(panes.ForwardToActivePane(&escape)) << a.name;
        EXPECT_EQ(::GetParent(pane), host.area) << a.name;  // back in its place
        area.Detach();
    }
}

// Draws one item of the area's menu over a green bitmap and reads the
// colours back: the item's corner and its inside.
struct DrawnItem {
    COLORREF corner, inside;
};

// Draws into an 80 by 24 memory bitmap filled green, with the item's rectangle at 60 by 20; (0,0)
// is its corner and (5,17) lies inside, and a pixel still green means the handler left it
// unpainted. Every GDI object made here is freed before the return.
DrawnItem DrawItem(HWND area, UINT id, UINT action, UINT state) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 80, 24);
    ::ReleaseDC(nullptr, screen);
    // The bitmap must be deselected before it is deleted, so the previous object is kept to put
    // back.
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 80, 24};
    HBRUSH green = ::CreateSolidBrush(RGB(0, 255, 0));
    ::FillRect(dc, &all, green);
    ::DeleteObject(green);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemID = id;
    item.itemAction = action;
    item.itemState = state;
    item.hDC = dc;
    item.rcItem = {0, 0, 60, 20};
    ::SendMessageA(area, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    const DrawnItem drawn{::GetPixel(dc, 0, 0), ::GetPixel(dc, 5, 17)};
    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return drawn;
}

MenuColours ColoursOf(const AreaBehaviour& b) {
    // With systemMenuColours the items use the system's menu and highlight colours; the last two
    // fields are not read by these checks.
    if (!b.systemMenuColours) return b.menuColours;
    return {::GetSysColor(COLOR_MENU), ::GetSysColor(COLOR_HIGHLIGHT), 0, 0};
}

TEST(AreaMenu, ItemsTakeTheRecordsSizeAndColours) {
    for (const Area& a : kAreas) {
        const AreaBehaviour& b = *a.behaviour;
        PaneHost host;
        CVideoAreaWnd area(b);
        ASSERT_TRUE(area.Subclass(host.area));
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        // Measuring the kRecord item must give the record's width and a fixed height of 20.
        measure.itemID = kRecord;
        ::SendMessageA(host.area, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        EXPECT_EQ(measure.itemWidth, UINT(b.menuItemWidth)) << a.name;
        EXPECT_EQ(measure.itemHeight, 20u) << a.name;
        const MenuColours c = ColoursOf(b);
        // A selection change onto a selected item paints the highlight inside and the plain colour
        // at the corner.
        const DrawnItem selected = DrawItem(host.area, kRecord, ODA_SELECT, ODS_SELECTED);
        EXPECT_EQ(selected.corner, c.plain) << a.name;
        EXPECT_EQ(selected.inside, c.highlight) << a.name;
        // A full redraw paints plain throughout even in the selected state, and a deselection
        // paints plain inside.
        const DrawnItem plain = DrawItem(host.area, kRecord, ODA_DRAWENTIRE, ODS_SELECTED);
        EXPECT_EQ(plain.corner, c.plain) << a.name;
        EXPECT_EQ(plain.inside, c.plain) << a.name;
        const DrawnItem unselected = DrawItem(host.area, kRecord, ODA_SELECT, 0);
        EXPECT_EQ(unselected.inside, c.plain) << a.name;
        // Item 0 is drawn as a separator; only areas that fill separators paint its corner, and
        // otherwise the green remains.
        const DrawnItem separator = DrawItem(host.area, 0, ODA_DRAWENTIRE, 0);
        EXPECT_EQ(separator.corner, b.fillsSeparators ? c.plain : RGB(0, 255, 0)) << a.name;
        area.Detach();
    }
}

// A popup-menu window made while an area lives: subclassed flat only under
// an area whose behaviour asks for flat menus.
TEST(AreaMenu, FlatMenusOnlyWhereTheRecordAsksForThem) {
    for (const Area& a : kAreas) {
        bool flat = false;
        {
            // The area exists only inside this block, so the menu window is made while it lives.
            CVideoAreaWnd area(*a.behaviour);
            // "#32768" is the system popup-menu window class; a subclassed menu carries the
            // kMenuOldProc property.
            HWND menu = ::CreateWindowExA(0, "#32768", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                          nullptr, nullptr);
            ASSERT_NE(menu, nullptr) << a.name;
            flat = ::GetPropA(menu, kMenuOldProc) != nullptr;
            ::DestroyWindow(menu);
        }
        EXPECT_EQ(flat, a.behaviour->flatMenus) << a.name;
    }
}

}  // namespace
}  // namespace videoarea
