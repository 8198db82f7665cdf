// Pens and brushes made once per distinct outline (PenColor, BrushStyle) and
// kept for the drawer's life, so frames never make new objects.
#pragma once

#include <array>
#include <cstdint>

#include "overlay/overlay_graphics.h"
#include "qx_strkit.h"

namespace strevo::overlay {

class FramePainter;

class StyleCache {
public:
    explicit StyleCache(OverlayGraphics& graphics) : graphics_(graphics) {}
    ~StyleCache();
    StyleCache(const StyleCache&) = delete;
    StyleCache& operator=(const StyleCache&) = delete;

    // Selects the pen and brush of style into the frame's device context
    // (brush first); false for a NULL style, nothing selected.
    bool Select(const QX_STRKIT_DrawStyle* style, FramePainter& frame);

    static constexpr int kEntries = 7;

private:
    struct Entry {
        bool used = false;  // a made entry, whatever its device context
        SurfaceDc owner = 0;
        GraphicsObject pen = 0;
        GraphicsObject brush = 0;
        uint32_t penColor = 0;
        int32_t brushStyle = 0;
    };

    OverlayGraphics& graphics_;
    std::array<Entry, kEntries> entries_{};
};

}  // namespace strevo::overlay
