// Painting of the skin button: faces by state, edges, focus and caption.
#include <algorithm>

#include "widgets/skin_button.h"

namespace {

// Fallback whenever the face bitmap for the current state was not loaded.
void FillFace(HDC dc, const RECT& r) {
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
}

// Mode 1 stretches the whole bitmap into w by h; other modes copy the top-left w by h unscaled.
void BlitFace(HDC dc, HDC src, HBITMAP bitmap, int x, int y, int w, int h, int mode, DWORD rop) {
    BITMAP info{};
    ::GetObjectA(bitmap, sizeof info, &info);
    if (mode == 1)
        ::StretchBlt(dc, x, y, w, h, src, 0, 0, info.bmWidth, info.bmHeight, rop);
    else
        ::BitBlt(dc, x, y, w, h, src, 0, 0, rop);
}

}  // namespace

// Repeats the bitmap from (l, t), cutting the last column and row to fit. Example: a 40-wide
// rectangle and 16-wide bitmap copy at x 0, 16 and 32 with widths 16, 16 and 8.
void CSkinButton::TileBitmap(HDC dc, HBITMAP bitmap, int l, int t, int r, int b) {
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof info, &info) == 0) return;
    if (info.bmWidth <= 0 || info.bmHeight <= 0) return;
    wf::CompatibleDc src(dc);
    HGDIOBJ old = src.Select(bitmap);
    for (int y = t; y < b; y += info.bmHeight)
        for (int x = l; x < r; x += info.bmWidth)
            ::BitBlt(dc, x, y, std::min<int>(info.bmWidth, r - x),
                     std::min<int>(info.bmHeight, b - y), src, 0, 0, SRCCOPY);
    src.Select(old);
}

void CSkinButton::DrawBitmap(HDC dc, HBITMAP bitmap, HBITMAP mask, int l, int t, int r, int b,
                             int mode) {
    if (bitmap == nullptr) return;
    // Tiling ignores the mask.
    if (mode == 2) {
        TileBitmap(dc, bitmap, l, t, r, b);
        return;
    }
    const int w = r - l, h = b - t;
    wf::CompatibleDc face(dc);
    HGDIOBJ oldFace = face.Select(bitmap);
    if (mask == nullptr) {
        BlitFace(dc, face, bitmap, l, t, w, h, mode, SRCCOPY);
    } else {
        // face XOR, mask AND, face XOR: white mask pixels give back the
        // background, black ones leave the face.
        wf::Bitmap workBitmap;
        // The blend runs on an off-screen copy so the device is written once.
        workBitmap.CreateCompatible(dc, w, h);
        wf::CompatibleDc work(dc);
        HGDIOBJ oldWork = work.Select(workBitmap);
        ::BitBlt(work, 0, 0, w, h, dc, 0, 0, SRCCOPY);
        wf::CompatibleDc maskDc(dc);
        HGDIOBJ oldMask = maskDc.Select(mask);
        BlitFace(work, face, bitmap, 0, 0, w, h, mode, SRCINVERT);
        BlitFace(work, maskDc, mask, 0, 0, w, h, mode, SRCAND);
        BlitFace(work, face, bitmap, 0, 0, w, h, mode, SRCINVERT);
        ::BitBlt(dc, l, t, w, h, work, 0, 0, SRCCOPY);
        maskDc.Select(oldMask);
        work.Select(oldWork);
    }
    face.Select(oldFace);
}

bool CSkinButton::TrackPushedWhileDragging() {
    if (!pressed_ || ::GetCapture() != hwnd_) return false;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const bool over = ::WindowFromPoint(cursor) == hwnd_;
    const bool pushed = (Send(BM_GETSTATE) & BST_PUSHED) != 0;
    // Returns true only when it changed the pushed state; Draw then skips this paint.
    if (over == pushed) return false;
    Send(BM_SETSTATE, over ? 1 : 0);
    return true;
}

void CSkinButton::DrawCaption(HDC dc, RECT text, COLORREF colour) const {
    const std::string caption = Text();
    ::SetTextColor(dc, colour);
    ::DrawTextA(dc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CSkinButton::Draw(const DRAWITEMSTRUCT& item) {
    if (TrackPushedWhileDragging()) return;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    // The caption is inset by the margin plus 2 on each side.
    RECT text{r.left + margin_ + 2, r.top, r.right - margin_ - 2, r.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    HBITMAP mask = mask_.Get();
    // A disabled button shows an embossed caption: highlight colour first, then grey text one
    // pixel up and left.
    if (item.itemState & ODS_DISABLED) {
        if (disabled_)
            DrawBitmap(dc, disabled_, mask, r.left, r.top, r.right, r.bottom, mode_);
        else
            FillFace(dc, r);
        if (border_ != 0) ::DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        DrawCaption(dc, text, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::OffsetRect(&text, -1, -1);
        DrawCaption(dc, text, ::GetSysColor(COLOR_GRAYTEXT));
        return;
    }
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    // A checked button is drawn as if held down.
    if (!(item.itemState & ODS_SELECTED) && !checked_) {
        HBITMAP face = normal_.Get();
        // Over takes precedence over focus, and focus over normal.
        if (hover_.IsOn() && over_)
            face = over_;
        else if (focused && focus_)
            face = focus_;
        // Without a normal bitmap the system face colour is used even when an over or focus bitmap
        // exists.
        if (!normal_)
            FillFace(dc, r);
        else
            DrawBitmap(dc, face, mask, r.left, r.top, r.right, r.bottom, mode_);
        if (border_ != 0) ::DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    } else {
        // The pressed look also shifts the caption one pixel down and right.
        if (down_)
            DrawBitmap(dc, down_, mask, r.left, r.top, r.right, r.bottom, mode_);
        else
            FillFace(dc, r);
        ::OffsetRect(&text, 1, 1);
        if (border_ != 0) ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    }
    // The focus rectangle sits the margin inside the edge, so a margin of 0 hides it.
    if (focused && margin_ > 0) {
        RECT f = r;
        ::InflateRect(&f, -margin_, -margin_);
        ::DrawFocusRect(dc, &f);
    }
    DrawCaption(dc, text, captionColour_);
}
