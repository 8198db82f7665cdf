/*
 * A static control that hosts the panes and owns their context menu. A right click has the owner
 * build a popup menu. WM_INITMENU makes every item owner-drawn after saving its text by command
 * id, and WM_MEASUREITEM and WM_DRAWITEM then size and paint those items. Chosen commands, pane
 * selection and double clicks are handed to owner_. With flatMenus set, the thread's menu hook
 * lives as long as this object.
 */
#include "videoarea/video_area_wnd.h"

#include "videoarea/menu_hook.h"
#include "videoarea/pane_messages.h"
#include "winframe/gdi.h"

namespace videoarea {

CVideoAreaWnd::CVideoAreaWnd(const AreaBehaviour& behaviour) : behaviour_(behaviour) {
    // The hook is per thread, and installing does nothing when the thread already has one.
    if (behaviour_.flatMenus) InstallMenuHook();
}

CVideoAreaWnd::~CVideoAreaWnd() {
    if (behaviour_.flatMenus) RemoveMenuHook();
}

std::string CVideoAreaWnd::ItemText(UINT command) const {
    auto it = texts_.find(command);
    // Commands never seen by MakeOwnerDrawn draw with no text.
    return it == texts_.end() ? std::string() : it->second;
}

void CVideoAreaWnd::ShowContextMenu(LPARAM screenPoint) {
    if (owner_ == nullptr || Parent() == nullptr) return;
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr) return;
    // A build result of -1 means no menu is shown. Either way the menu is destroyed here, after
    // TrackPopupMenu has sent any chosen item to hwnd_ as WM_COMMAND, which reaches OnCommand.
    if (owner_->BuildContextMenu(menu) != -1) {
        int x = static_cast<int16_t>(LOWORD(screenPoint)),
            y = static_cast<int16_t>(HIWORD(screenPoint));
        ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr);
        ::UpdateWindow(hwnd_);
    }
    ::DestroyMenu(menu);
}

void CVideoAreaWnd::MakeOwnerDrawn(HMENU menu) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        char text[128] = {};
        // Read before the item becomes owner-drawn and loses it; an item
        // already owner-drawn keeps the text taken the first time.
        const UINT state = ::GetMenuState(menu, i, MF_BYPOSITION);
        if ((state & MF_OWNERDRAW) == 0) {
            ::GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
            texts_[id] = text;
        }
        ::ModifyMenuA(menu, i, MF_BYPOSITION | MF_OWNERDRAW, id, nullptr);
    }
}

MenuColours CVideoAreaWnd::Colours() const {
    if (!behaviour_.systemMenuColours) return behaviour_.menuColours;
    return {::GetSysColor(COLOR_MENU), ::GetSysColor(COLOR_HIGHLIGHT),
            ::GetSysColor(COLOR_MENUTEXT), ::GetSysColor(COLOR_CAPTIONTEXT)};
}

// An item ends plain, or highlighted when this draw is its selection; a full
// redraw draws every item plain.
void CVideoAreaWnd::DrawItem(const DRAWITEMSTRUCT& item) const {
    // Items with id 0 are skipped unless the behaviour fills them; they are measured one pixel
    // high.
    if (item.itemID == 0 && !behaviour_.fillsSeparators) return;
    HDC dc = item.hDC;
    ::SetBkMode(dc, TRANSPARENT);
    const RECT r = item.rcItem;
    // The highlight sits inside an inset of the border width plus one, so the plain fill stays
    // visible around it.
    RECT inner = r;
    ::InflateRect(&inner, -(::GetSystemMetrics(SM_CXBORDER) + 1),
                  -(::GetSystemMetrics(SM_CYBORDER) + 1));
    const MenuColours colours = Colours();
    const wf::Brush plain = wf::Brush::Solid(colours.plain);
    ::FillRect(dc, &r, plain);
    // A draw caused by a focus change or a full redraw never counts as selected.
    const bool selected = (item.itemAction & ODA_SELECT) && (item.itemState & ODS_SELECTED);
    if (selected) {
        const wf::Brush highlight = wf::Brush::Solid(colours.highlight);
        ::FillRect(dc, &inner, highlight);
    }
    ::SetTextColor(dc, selected ? colours.selectedText : colours.text);
    const std::string text = ItemText(item.itemID);
    ::TextOutA(dc, r.left + 10, r.top + behaviour_.menuTextTop, text.c_str(),
               static_cast<int>(text.size()));
}

bool CVideoAreaWnd::OnCommand(UINT id, UINT, HWND) {
    return owner_ != nullptr && Parent() != nullptr && owner_->OnContextCommand(id);
}

bool CVideoAreaWnd::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_CONTEXTMENU:
            ShowContextMenu(m.lParam);
            return true;
        case WM_INITMENU:
            MakeOwnerDrawn(reinterpret_cast<HMENU>(m.wParam));
            return true;
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam);
            if (mi->CtlType == ODT_MENU) {
                // Id-0 items are one pixel high and the others kItemHeight; all share the
                // behaviour's width.
                mi->itemHeight = mi->itemID != 0 ? kItemHeight : 1;
                mi->itemWidth = static_cast<UINT>(behaviour_.menuItemWidth);
                m.result = TRUE;
                return true;
            }
            return false;
        }
        case WM_DRAWITEM: {
            auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
            if (di->CtlType == ODT_MENU) {
                DrawItem(*di);
                m.result = TRUE;
                return true;
            }
            return false;
        }
        case WM_PANE_SELECTED:
            // -1 tells the sender that no owner took the selection.
            if (owner_ == nullptr) {
                m.result = -1;
            } else {
                owner_->OnPaneSelected();
                m.result = 0;
            }
            return true;
        case WM_PANE_DBLCLK:
            if (owner_ != nullptr) owner_->OnPaneDoubleClick();
            m.result = 0;
            return true;
        default:
            break;
    }
    // Messages not taken here go to the static control's own handling.
    return wf::Static::OnMessage(m);
}

}  // namespace videoarea
