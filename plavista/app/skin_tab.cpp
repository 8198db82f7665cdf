/*
 * Implements a tab control that either leaves drawing to the system or, in mode 2, paints the
 * whole control itself through the overridable drawing hooks. The mode decides whether the
 * owner-drawn style is set; the style is applied when the control is subclassed and whenever the
 * mode changes. Erasing fills the bands around the tab strip with the background colour.
 * Owner-draw requests reflected from the parent are answered without drawing, since PaintAll does
 * that drawing.
 */
#include "skin_tab.h"

#include <commctrl.h>

#include "winframe/gdi.h"

namespace plavista {

bool CSkinTabCtrl::SubclassDlgItem(UINT id, HWND parent) {
    if (!wf::Window::SubclassDlgItem(id, parent)) return false;
    // Mode 0 keeps the template's style untouched; the other modes add the owner-drawn style here.
    if (mode_ != 0) ApplyStyle();
    return true;
}

BOOL CSkinTabCtrl::SetDrawMode(int mode) {
    // Modes outside 0..2 are refused and leave the current mode in place.
    if (mode < 0 || mode > 2) return FALSE;
    mode_ = mode;
    // With no window yet, only mode_ changes; SubclassDlgItem applies the style later.
    if (hwnd_ != nullptr) {
        ApplyStyle();
        Invalidate();
    }
    return TRUE;
}

void CSkinTabCtrl::SetTabBkColor(COLORREF colour) {
    colour_ = colour;
    if (hwnd_ != nullptr) Invalidate();
}

void CSkinTabCtrl::ApplyStyle() const {
    DWORD style = Style();
    style = mode_ == 0 ? style & ~DWORD(TCS_OWNERDRAWFIXED) : style | TCS_OWNERDRAWFIXED;
    ::SetWindowLongPtrA(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(style));
}

// The union of all tab rectangles gives the strip, and t is its height. Three bands are then
// filled: the area above the strip, a left margin from x 0 to 2, and the area from the strip's
// width plus 2 to the client edge. For example, tabs spanning x 0..150 fill x 152..right. With no
// tabs, t is 0.
void CSkinTabCtrl::EraseBands(HDC dc) const {
    const int count = TabCtrl_GetItemCount(hwnd_);
    RECT u{};
    for (int i = 0; i < count; ++i) {
        RECT r{};
        TabCtrl_GetItemRect(hwnd_, i, &r);
        ::UnionRect(&u, &u, &r);
    }
    const RECT c = ClientRect();
    const int t = u.bottom - u.top;
    wf::Dc target(dc);
    const COLORREF colour = BackgroundColour();
    target.FillSolidRect(RECT{c.left, c.top, c.right, u.top}, colour);
    target.FillSolidRect(RECT{c.left, c.top, 2, c.top + t + 2}, colour);
    target.FillSolidRect(RECT{c.left + (u.right - u.left) + 2, c.top, c.right, c.top + t + 2},
                         colour);
}

// Reuses one DRAWITEMSTRUCT. The main border is drawn first, over the display area raised by 2
// pixels. The unselected tabs follow from last to first, and the selected tab comes last, grown 2
// up and 1 down so it overlaps the others. paintOrder_ records this order; three tabs with tab 1
// selected give 2, 0, 1.
void CSkinTabCtrl::PaintAll() {
    wf::PaintDc paint(hwnd_);
    wf::SelectGuard font(paint, reinterpret_cast<HGDIOBJ>(Send(WM_GETFONT)));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_TAB;
    item.CtlID = ControlId();
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = hwnd_;
    item.hDC = paint;
    item.rcItem = ClientRect();
    TabCtrl_AdjustRect(hwnd_, FALSE, &item.rcItem);
    item.rcItem.top -= 2;
    DrawMainBorder(&item);
    paintOrder_.clear();
    const int selected = TabCtrl_GetCurSel(hwnd_);
    for (int i = TabCtrl_GetItemCount(hwnd_) - 1; i >= 0; --i) {
        if (i == selected) continue;
        item.itemID = static_cast<UINT>(i);
        item.itemState = 0;
        TabCtrl_GetItemRect(hwnd_, i, &item.rcItem);
        DrawItemBorder(&item);
        DrawItem(&item);
        paintOrder_.push_back(i);
    }
    // With no selection (-1), only the unselected tabs are drawn.
    if (selected < 0) return;
    item.itemID = static_cast<UINT>(selected);
    item.itemState = ODS_SELECTED;
    TabCtrl_GetItemRect(hwnd_, selected, &item.rcItem);
    item.rcItem.bottom += 1;
    item.rcItem.top -= 2;
    DrawItemBorder(&item);
    DrawItem(&item);
    paintOrder_.push_back(selected);
}

bool CSkinTabCtrl::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_ERASEBKGND:
            // The system's own erase runs first, and the bands are then painted over it in the
            // background colour.
            Default(m);
            EraseBands(reinterpret_cast<HDC>(m.wParam));
            m.result = TRUE;
            return true;
        case WM_PAINT:
            // Modes 0 and 1 let the system paint.
            if (mode_ != 2) return false;
            PaintAll();
            return true;
        default:
            return wf::Window::OnMessage(m);
    }
}

bool CSkinTabCtrl::OnReflected(wf::Message& m) {
    // The system's owner-draw requests: every drawing is done in PaintAll.
    if (m.id != WM_DRAWITEM) return false;
    m.result = TRUE;
    return true;
}

}  // namespace plavista
