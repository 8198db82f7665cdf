// A drawing system for overlay tests: it records every shape and text, and
// keeps the books of objects the way GDI does (a device context starts
// with its own pen, brush and font; an object still selected cannot be
// deleted), so a test can see what a frame drew and what it left behind.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "overlay/overlay_graphics.h"

namespace overlaytest {

using strevo::overlay::Box;
using strevo::overlay::CursorShape;
using strevo::overlay::GraphicsObject;
using strevo::overlay::SurfaceDc;

enum ObjectType { kPen = 0, kBrush = 1, kFont = 2 };

struct DrawOp {
    std::string what;  // "ellipse", "rectangle", "line", "text", "bitmap"
    Box box;           // text: left, top = where it starts
    std::string text;  // text only
    std::string face;  // text only: the selected font's face
    uint32_t penColor = 0;
};

struct GraphicsLog {
    std::vector<DrawOp> ops;
    int made = 0;
    int deleted = 0;
    int refusedDeletes = 0;  // deleting an object that is still selected
    int selectsOfDeleted = 0;
    std::vector<int32_t> bitmaps{100};  // resources that exist
    CursorShape cursor = CursorShape::kArrow;

    struct Object {
        ObjectType type;
        bool alive;
        uint32_t color;
        std::string face;
    };
    std::map<GraphicsObject, Object> objects;
    std::map<SurfaceDc, std::array<GraphicsObject, 3>> selected;

    int Live() const { return made - deleted; }
    // The device context holds the objects it started with.
    bool Restored(SurfaceDc dc) const;
    std::vector<DrawOp> Shapes() const;
    std::vector<DrawOp> Texts() const;
    void Forget() { ops.clear(); }
};

class RecordingGraphics final : public strevo::overlay::OverlayGraphics {
public:
    explicit RecordingGraphics(std::shared_ptr<GraphicsLog> log) : log_(std::move(log)) {}

    GraphicsObject MakePen(uint32_t color, int32_t width) override;
    GraphicsObject MakeBrush(int32_t style, uint32_t color) override;
    GraphicsObject MakeFont(const strevo::overlay::FontSpec& font) override;
    bool DeleteObject(GraphicsObject object) override;
    GraphicsObject Select(SurfaceDc dc, GraphicsObject object) override;
    void Ellipse(SurfaceDc dc, const Box& box) override { Shape(dc, "ellipse", box); }
    void Rectangle(SurfaceDc dc, const Box& box) override { Shape(dc, "rectangle", box); }
    void Line(SurfaceDc dc, const Box& box) override { Shape(dc, "line", box); }
    void TextLook(SurfaceDc, int32_t, uint32_t, uint32_t) override {}
    void Text(SurfaceDc dc, int32_t x, int32_t y, std::string_view text) override;
    bool Bitmap(SurfaceDc dc, int32_t resource, const Box& box) override;
    void Cursor(CursorShape shape) override { log_->cursor = shape; }

private:
    GraphicsObject Make(ObjectType type, uint32_t color, std::string face);
    std::array<GraphicsObject, 3>& SelectedIn(SurfaceDc dc);
    void Shape(SurfaceDc dc, const char* what, const Box& box);

    std::shared_ptr<GraphicsLog> log_;
    GraphicsObject next_ = 1000;
};

}  // namespace overlaytest
