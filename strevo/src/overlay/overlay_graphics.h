// What the overlay needs of a drawing system: objects (pens, brushes, fonts)
// that outlive a frame, and drawing on the device context of one frame.
// Windows draws with GDI; tests record the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace strevo::overlay {

using GraphicsObject = uintptr_t;  // 0: none
using SurfaceDc = uintptr_t;       // the device context drawn on

struct Box {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A font as the text blocks describe it; Face is always terminated.
struct FontSpec {
    char face[32] = {};
    int32_t height = 0;
    int32_t width = 0;
    int32_t weight = 0;
    bool italic = false;
    bool underline = false;
};

enum class CursorShape { kArrow, kSizeDiagonal };

class OverlayGraphics {
public:
    virtual ~OverlayGraphics() = default;

    // Objects, independent of any device context.
    virtual GraphicsObject MakePen(uint32_t color, int32_t width) = 0;
    virtual GraphicsObject MakeBrush(int32_t style, uint32_t color) = 0;
    virtual GraphicsObject MakeFont(const FontSpec& font) = 0;
    // False while the object is still selected somewhere (GDI refuses then).
    virtual bool DeleteObject(GraphicsObject object) = 0;

    // Drawing on one device context; Select answers the object of the same
    // type that was selected before.
    virtual GraphicsObject Select(SurfaceDc dc, GraphicsObject object) = 0;
    virtual void Ellipse(SurfaceDc dc, const Box& box) = 0;
    virtual void Rectangle(SurfaceDc dc, const Box& box) = 0;
    virtual void Line(SurfaceDc dc, const Box& box) = 0;
    virtual void TextLook(SurfaceDc dc, int32_t bkMode, uint32_t bkColor, uint32_t textColor) = 0;
    virtual void Text(SurfaceDc dc, int32_t x, int32_t y, std::string_view text) = 0;
    // False when the bitmap resource cannot be found.
    virtual bool Bitmap(SurfaceDc dc, int32_t resource, const Box& box) = 0;

    // The mouse pointer while a region is edited.
    virtual void Cursor(CursorShape shape) = 0;
};

// The platform's graphics: GDI on Windows, nothing elsewhere.
std::unique_ptr<OverlayGraphics> MakePlatformGraphics();

}  // namespace strevo::overlay
