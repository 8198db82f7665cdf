/*
 * Paints a captionless dialog and lets it be dragged by its top. Each paint fills the client area
 * with the page background, then stretches three title bitmaps across the top 27 pixels: 16-pixel
 * ends and a middle that fills the gap. Static controls draw transparently over that fill. A left
 * press in the top 30 pixels is turned into a caption press, so the system moves the window.
 */
#include "my_dialog.h"

#include <windowsx.h>

#include "resource.h"
#include "tree_panel_dlg.h"

namespace {

constexpr int kBandHeight = 27;
constexpr int kDragHeight = 30;
constexpr int kEndWidth = 16;

}  // namespace

// Posting WM_NCLBUTTONDOWN with HTCAPTION starts the system's window move. For example, a press at
// y 29 drags and a press at y 30 does not.
bool DragByTopBand(HWND hwnd, const wf::Message& m) {
    if (m.id != WM_LBUTTONDOWN || GET_Y_LPARAM(m.lParam) >= kDragHeight) return false;
    ::PostMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, m.lParam);
    return true;
}

void CMyDialog::Paint() {
    wf::PaintDc dc(Handle());
    RECT client = ClientRect();
    dc.FillSolidRect(client, kPageBackground);
    wf::Bitmap left, middle, right;
    left.LoadResource(IDB_TITLE_LEFT);
    middle.LoadResource(IDB_TITLE_MIDDLE);
    right.LoadResource(IDB_TITLE_RIGHT);
    // ClientRect starts at 0, so right is the width. At 300 the middle spans 16..284 and the right
    // end 284..300.
    int w = client.right;
    dc.DrawBitmapStretched(left, RECT{0, 0, kEndWidth, kBandHeight});
    dc.DrawBitmapStretched(middle, RECT{kEndWidth, 0, w - kEndWidth, kBandHeight});
    dc.DrawBitmapStretched(right, RECT{w - kEndWidth, 0, w, kBandHeight});
}

bool CMyDialog::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_PAINT:
            Paint();
            return true;
        case WM_CTLCOLORSTATIC:
            ::SetBkMode(reinterpret_cast<HDC>(m.wParam), TRANSPARENT);
            m.result = reinterpret_cast<LRESULT>(wf::HollowBrush());
            return true;
        case WM_LBUTTONDOWN:
            DragByTopBand(Handle(), m);
            return false;
        default:
            return wf::Dialog::OnMessage(m);
    }
}
