// Builds without a window system draw nothing; the overlay's lists, editing
// and one-shot records behave the same.
#include "overlay/overlay_graphics.h"

namespace strevo::overlay {

namespace {

// Each maker answers 0, DeleteObject reports success, Bitmap reports a missing resource, and
// drawing and cursor calls do nothing.
class NoGraphics final : public OverlayGraphics {
public:
    GraphicsObject MakePen(uint32_t, int32_t) override { return 0; }
    GraphicsObject MakeBrush(int32_t, uint32_t) override { return 0; }
    GraphicsObject MakeFont(const FontSpec&) override { return 0; }
    bool DeleteObject(GraphicsObject) override { return true; }
    GraphicsObject Select(SurfaceDc, GraphicsObject) override { return 0; }
    void Ellipse(SurfaceDc, const Box&) override {}
    void Rectangle(SurfaceDc, const Box&) override {}
    void Line(SurfaceDc, const Box&) override {}
    void TextLook(SurfaceDc, int32_t, uint32_t, uint32_t) override {}
    void Text(SurfaceDc, int32_t, int32_t, std::string_view) override {}
    bool Bitmap(SurfaceDc, int32_t, const Box&) override { return false; }
    void Cursor(CursorShape) override {}
};

}  // namespace

// Each call makes a new instance that the caller owns through the unique_ptr.
std::unique_ptr<OverlayGraphics> MakePlatformGraphics() {
    return std::make_unique<NoGraphics>();
}

}  // namespace strevo::overlay
