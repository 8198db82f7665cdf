// GDI wrappers: owned objects (bitmaps, brushes, pens, fonts, regions),
// device contexts (borrowed, painting, client, compatible and off-screen)
// and the mask technique for drawing bitmaps with a transparent colour.
#pragma once

#include <vector>

#include "winframe/win.h"

namespace wf {

// Owns one GDI object and deletes it.
template <typename Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle h) : handle_(h) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& o) noexcept : handle_(o.Release()) {}
    GdiObject& operator=(GdiObject&& o) noexcept {
        if (this != &o) Reset(o.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    operator Handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset(Handle h = nullptr) {
        if (handle_ != nullptr) ::DeleteObject(handle_);
        handle_ = h;
    }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

protected:
    Handle handle_ = nullptr;
};

class Bitmap : public GdiObject<HBITMAP> {
public:
    using GdiObject::GdiObject;
    // A bitmap resource of the resource module; false leaves this empty.
    bool LoadResource(UINT id);
    bool CreateCompatible(HDC dc, int width, int height);
    bool CreateMonochrome(int width, int height);
    SIZE Size() const;
};

class Brush : public GdiObject<HBRUSH> {
public:
    using GdiObject::GdiObject;
    static Brush Solid(COLORREF colour) { return Brush(::CreateSolidBrush(colour)); }
};

// The stock hollow brush (never deleted).
inline HBRUSH HollowBrush() {
    return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
}

class Pen : public GdiObject<HPEN> {
public:
    using GdiObject::GdiObject;
    static Pen Solid(int width, COLORREF colour) {
        return Pen(::CreatePen(PS_SOLID, width, colour));
    }
};

class Font : public GdiObject<HFONT> {
public:
    using GdiObject::GdiObject;
    static Font Create(const char* face, int height, int weight = FW_NORMAL,
                       bool underline = false);
};

class Region : public GdiObject<HRGN> {
public:
    using GdiObject::GdiObject;
    static Region Rect(const RECT& r) { return Region(::CreateRectRgnIndirect(&r)); }
    static Region RoundRect(int l, int t, int r, int b, int ew, int eh) {
        return Region(::CreateRoundRectRgn(l, t, r, b, ew, eh));
    }
    // this = this op other (RGN_OR, RGN_AND, ...).
    bool Combine(HRGN other, int mode) {
        return ::CombineRgn(handle_, handle_, other, mode) != ERROR;
    }
};

// A device context used, not owned.
class Dc {
public:
    explicit Dc(HDC dc = nullptr) : dc_(dc) {}
    virtual ~Dc() = default;
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    HDC Get() const { return dc_; }
    operator HDC() const { return dc_; }

    void FillSolidRect(const RECT& r, COLORREF colour) const;
    bool BitBlt(int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop = SRCCOPY) const {
        return ::BitBlt(dc_, x, y, w, h, src, sx, sy, rop) != 0;
    }
    bool StretchBlt(int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                    DWORD rop = SRCCOPY) const {
        return ::StretchBlt(dc_, x, y, w, h, src, sx, sy, sw, sh, rop) != 0;
    }
    HGDIOBJ Select(HGDIOBJ object) const { return ::SelectObject(dc_, object); }
    int SetBkMode(int mode) const { return ::SetBkMode(dc_, mode); }
    COLORREF SetTextColor(COLORREF c) const { return ::SetTextColor(dc_, c); }
    COLORREF SetBkColor(COLORREF c) const { return ::SetBkColor(dc_, c); }
    void DrawFocusRect(const RECT& r) const { ::DrawFocusRect(dc_, &r); }
    SIZE TextExtent(const char* text) const;
    // Draws the whole of a bitmap stretched into r, or copied unscaled (cut
    // at r) when r is smaller than the bitmap in either direction.
    void DrawBitmapFit(HBITMAP bitmap, const RECT& r) const;
    void DrawBitmapStretched(HBITMAP bitmap, const RECT& r) const;

protected:
    HDC dc_;
};

// Restores the previous selection of a device context when it ends.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~SelectGuard() { ::SelectObject(dc_, previous_); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

class PaintDc : public Dc {
public:
    explicit PaintDc(HWND hwnd) : hwnd_(hwnd) { dc_ = ::BeginPaint(hwnd, &ps_); }
    ~PaintDc() override { ::EndPaint(hwnd_, &ps_); }
    const PAINTSTRUCT& Paint() const { return ps_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
};

class ClientDc : public Dc {
public:
    explicit ClientDc(HWND hwnd) : hwnd_(hwnd) { dc_ = ::GetDC(hwnd); }
    ~ClientDc() override { ::ReleaseDC(hwnd_, dc_); }

private:
    HWND hwnd_;
};

// A memory device context compatible with another (or the screen).
class CompatibleDc : public Dc {
public:
    explicit CompatibleDc(HDC like = nullptr) { dc_ = ::CreateCompatibleDC(like); }
    ~CompatibleDc() override { ::DeleteDC(dc_); }
};

// Off-screen drawing: the caller draws into this context in the target's
// coordinates of rect; the destructor copies the result to the target. A
// target that records drawing instead of showing pixels (a printer, a
// metafile) is drawn into directly: it neither flickers nor can give its
// picture back.
class MemoryDc : public Dc {
public:
    // fill: colour to start with, or CLR_INVALID to start with the target's
    // current picture.
    MemoryDc(HDC target, const RECT& rect, COLORREF fill = CLR_INVALID);
    ~MemoryDc() override;
    // True when drawing goes straight to the target.
    bool Direct() const { return dc_ == target_; }

private:
    HDC target_;
    RECT rect_;
    Bitmap bitmap_;
    HGDIOBJ previous_ = nullptr;
};

// Makes the mask of a bitmap for drawing it with key as transparent colour:
// mask gets 1 where the bitmap has the key colour, and those pixels of the
// bitmap are set to black. Returns false when nothing could be made.
bool MakeTransparentMask(HBITMAP bitmap, COLORREF key, Bitmap* mask);
// The colour of one pixel of a bitmap (CLR_INVALID outside).
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y);
// Draws a bitmap prepared by MakeTransparentMask at (x, y): destination AND
// mask, then OR bitmap.
void DrawTransparent(HDC dc, int x, int y, HBITMAP bitmap, HBITMAP mask);
// What the screen shows of a window, as the bytes of a 24-bit BMP file
// (for screenshots of tests and tours). False when it could not be read.
bool WindowPictureBmp(HWND hwnd, std::vector<unsigned char>* file);

}  // namespace wf
