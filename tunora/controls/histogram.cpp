/*
 * Paints the Statistics histogram into a template static: the page colour first, then one grey bar
 * for each entry of the model's bar geometry. Painting happens during erasing, and the owner-draw
 * request is only acknowledged.
 */
#include "histogram.h"

#include "page_colours.h"
#include "winframe/gdi.h"

bool CHistogram::SubclassDlgItem(UINT id, HWND parent) {
    HWND control = ::GetDlgItem(parent, static_cast<int>(id));
    if (control == nullptr) return false;
    LONG_PTR style = ::GetWindowLongPtrA(control, GWL_STYLE);
    ::SetWindowLongPtrA(control, GWL_STYLE, (style & ~SS_TYPEMASK) | SS_OWNERDRAW);
    return Subclass(control);
}

void CHistogram::SetData(const int32_t* bins, const int32_t* positions) {
    model_.SetData(bins, positions);
    Invalidate(true);
}

bool CHistogram::MoveBoundary(int32_t k, uint16_t position) {
    if (!model_.MoveBoundary(k, position)) return false;
    Invalidate(true);
    return true;
}

void CHistogram::Draw(HDC hdc) const {
    const RECT client = ClientRect();
    wf::Dc dc(hdc);
    dc.FillSolidRect(client, kPageBackground);
    if (!visible_) return;
    for (const tunora::BarRect& bar : tunora::HistogramBars(model_, client.right, client.bottom)) {
        dc.FillSolidRect(RECT{bar.left, bar.top, bar.right, bar.bottom}, RGB(200, 200, 200));
    }
}

// Everything is drawn with the background; the owner-draw request has
// nothing left to do.
bool CHistogram::OnReflected(wf::Message& m) {
    if (m.id != WM_DRAWITEM) return false;
    m.result = TRUE;
    return true;
}
