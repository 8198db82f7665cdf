/*
 * Draws the shared gamma curve view: a frame around the client area on a white background, then
 * the curve as a polyline.
 */
#include "gamma_ctrl.h"

#include "tunora/gamma_curve_model.h"
#include "winframe/gdi.h"

void CGammaCtrl::SetCurve(const std::vector<int32_t>& points) {
    points_ = points;
    Invalidate(true);
}

void CGammaCtrl::Draw(HDC dc) const {
    const RECT r = ClientRect();
    ::MoveToEx(dc, r.left, r.top, nullptr);
    ::LineTo(dc, r.left, r.bottom);
    ::LineTo(dc, r.right, r.bottom);
    ::LineTo(dc, r.right, r.top);
    ::LineTo(dc, r.left, r.top);
    ::MoveToEx(dc, r.left, r.bottom, nullptr);
    // The pen starts at the bottom-left corner, so the line rises from there to the first point.
    const tunora::CurveBox box{r.left, r.top, r.right, r.bottom};
    for (const tunora::CurvePixel& p : tunora::CurveLine(box, points_)) ::LineTo(dc, p.x, p.y);
}

void CGammaCtrl::EraseBackground(HDC dc) const {
    wf::Dc(dc).FillSolidRect(ClientRect(), RGB(255, 255, 255));
}
