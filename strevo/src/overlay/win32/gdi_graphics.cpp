// The overlay's drawing with GDI on the device context of the player's back
// buffer.
#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "overlay/overlay_graphics.h"

namespace strevo::overlay {

namespace {

// These casts turn the overlay's opaque integers back into GDI handles and back again.
HDC Dc(SurfaceDc dc) {
    return reinterpret_cast<HDC>(dc);
}

HGDIOBJ Obj(GraphicsObject object) {
    return reinterpret_cast<HGDIOBJ>(object);
}

GraphicsObject Handle(HGDIOBJ object) {
    return reinterpret_cast<GraphicsObject>(object);
}

// The difference is taken in 64 bits and clamped to int32, so left -2147483648 and right
// 2147483647 give INT32_MAX instead of an overflow.
int Span(int32_t from, int32_t to) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
}

// Bitmap resources may come from the program or from any module it loaded
// (the calling control's own resources among them).
HBITMAP LoadBitmapFromProcess(int32_t resource) {
    // Only the low 16 bits of resource name the bitmap.
    const LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(resource));
    // The program's own module is tried before the others.
    if (HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), name)) return bitmap;
    // At most 256 module handles are read, and the rest are not searched.
    std::vector<HMODULE> modules(256);
    DWORD needed = 0;
    const size_t bytes = modules.size() * sizeof(HMODULE);
    if (!K32EnumProcessModules(GetCurrentProcess(), modules.data(), static_cast<DWORD>(bytes),
                               &needed))
        return nullptr;
    // needed may report more modules than fit, so the count is capped at the vector's size.
    const size_t count = std::min<size_t>(needed / sizeof(HMODULE), modules.size());
    for (size_t i = 0; i < count; ++i) {
        if (HBITMAP bitmap = LoadBitmapA(modules[i], name)) return bitmap;
    }
    return nullptr;
}

class GdiGraphics final : public OverlayGraphics {
public:
    GraphicsObject MakePen(uint32_t color, int32_t width) override {
        // width is in logical units, and color is a COLORREF value.
        return Handle(CreatePen(PS_SOLID, width, color));
    }
    GraphicsObject MakeBrush(int32_t style, uint32_t color) override {
        LOGBRUSH record = {};
        record.lbStyle = static_cast<UINT>(style);
        record.lbColor = color;
        // The hatch applies only when style is BS_HATCHED; other brush styles ignore it.
        record.lbHatch = HS_DIAGCROSS;
        return Handle(CreateBrushIndirect(&record));
    }
    GraphicsObject MakeFont(const FontSpec& font) override {
        return Handle(CreateFontA(font.height, font.width, 0, 0, font.weight, font.italic,
                                  font.underline, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH,
                                  font.face));
    }
    bool DeleteObject(GraphicsObject object) override {
        // A zero handle counts as deleted, so the callers can pass unused slots.
        return object == 0 || ::DeleteObject(Obj(object)) != FALSE;
    }
    GraphicsObject Select(SurfaceDc dc, GraphicsObject object) override {
        // A zero object selects nothing, and the 0 result tells the caller there is no previous
        // object to restore.
        if (object == 0) return 0;
        HGDIOBJ previous = SelectObject(Dc(dc), Obj(object));
        // HGDI_ERROR becomes 0, so a failed select looks the same as selecting nothing.
        return previous == HGDI_ERROR ? 0 : Handle(previous);
    }
    void Ellipse(SurfaceDc dc, const Box& box) override {
        ::Ellipse(Dc(dc), box.left, box.top, box.right, box.bottom);
    }
    void Rectangle(SurfaceDc dc, const Box& box) override {
        ::Rectangle(Dc(dc), box.left, box.top, box.right, box.bottom);
    }
    // The box's top-left corner is the line's start and its bottom-right corner is its end. The
    // pen position is left at the end.
    void Line(SurfaceDc dc, const Box& box) override {
        MoveToEx(Dc(dc), box.left, box.top, nullptr);
        LineTo(Dc(dc), box.right, box.bottom);
    }
    // These settings stay on the DC and apply to every later Text call until changed.
    void TextLook(SurfaceDc dc, int32_t bkMode, uint32_t bkColor, uint32_t textColor) override {
        SetBkMode(Dc(dc), bkMode);
        SetBkColor(Dc(dc), bkColor);
        SetTextColor(Dc(dc), textColor);
    }
    void Text(SurfaceDc dc, int32_t x, int32_t y, std::string_view text) override {
        // The length is passed explicitly, so text needs no terminator.
        TextOutA(Dc(dc), x, y, text.data(), static_cast<int>(text.size()));
    }
    // Every call loads the bitmap again and frees it, so nothing is kept between frames.
    bool Bitmap(SurfaceDc dc, int32_t resource, const Box& box) override {
        HBITMAP bitmap = LoadBitmapFromProcess(resource);
        if (bitmap == nullptr) return false;
        BITMAP info = {};
        GetObjectA(bitmap, sizeof info, &info);
        HDC source = CreateCompatibleDC(Dc(dc));
        HGDIOBJ previous = SelectObject(source, bitmap);
        // The whole bitmap is scaled into the box. A box drawn right to left gives a negative
        // width, which mirrors the picture.
        StretchBlt(Dc(dc), box.left, box.top, Span(box.left, box.right), Span(box.top, box.bottom),
                   source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // The original bitmap is put back in the memory DC before the DC is deleted, because GDI
        // does not delete a bitmap still selected into a DC.
        SelectObject(source, previous);
        DeleteDC(source);
        ::DeleteObject(bitmap);
        return true;
    }
    void Cursor(CursorShape shape) override {
        SetCursor(LoadCursorA(nullptr, shape == CursorShape::kSizeDiagonal
                                           ? MAKEINTRESOURCEA(32642)     // IDC_SIZENWSE
                                           : MAKEINTRESOURCEA(32512)));  // IDC_ARROW
    }
};

}  // namespace

// This is the GDI implementation handed to the overlay for this platform.
std::unique_ptr<OverlayGraphics> MakePlatformGraphics() {
    return std::make_unique<GdiGraphics>();
}

}  // namespace strevo::overlay
