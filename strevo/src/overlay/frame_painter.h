// Drawing of one frame on the player's device context. Every object it
// selects is swapped out again when the frame ends, so the device context
// gets its own objects back and the overlay's pens, brushes and fonts can be
// deleted; the font of a text is deleted right after the text.
#pragma once

#include <cstdint>
#include <string_view>

#include "overlay/overlay_graphics.h"
#include "qx_strkit.h"

namespace strevo::overlay {

class FramePainter {
public:
    FramePainter(OverlayGraphics& graphics, SurfaceDc dc, int32_t picWidth);
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    SurfaceDc Dc() const { return dc_; }
    // A frame without a device context draws nothing and makes no object.
    bool Active() const { return dc_ != 0; }
    void SelectPen(GraphicsObject pen);
    void SelectBrush(GraphicsObject brush);

    // Outline kind 1 ellipse, 2 rectangle, 3 line; wide pictures get three
    // nested outlines.
    void Shape(int32_t kind, const Box& box);
    // text in the block's font and colours at (x, y), only inside the
    // picture and left of and above (right, bottom).
    void Text(const QX_STRKIT_OsdText& look, std::string_view text, int32_t x, int32_t y,
              int32_t right, int32_t bottom);
    void Bitmap(int32_t resource, const Box& box);

private:
    void DrawOutline(int32_t kind, const Box& box);

    OverlayGraphics& graphics_;
    SurfaceDc dc_;
    int32_t picWidth_;
    GraphicsObject originalPen_ = 0;
    GraphicsObject originalBrush_ = 0;
    bool penSwapped_ = false;
    bool brushSwapped_ = false;
};

// The terminated part of a fixed-size text field.
std::string_view BoundedText(const char* field, size_t size);

}  // namespace strevo::overlay
