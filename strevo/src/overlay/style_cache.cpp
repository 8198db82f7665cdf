/*
 * Picks GDI-style pens and brushes for a draw style from a fixed set of seven entries, making each
 * outline's objects once on its first use and deleting them all when the cache goes.
 */
#include "overlay/style_cache.h"

#include "overlay/frame_painter.h"

namespace strevo::overlay {

namespace {

constexpr int32_t kPenWidth = 2;

}  // namespace

// Entries never used still hold zero handles and are passed to DeleteObject as well.
StyleCache::~StyleCache() {
    for (Entry& e : entries_) {
        graphics_.DeleteObject(e.pen);
        graphics_.DeleteObject(e.brush);
    }
}

bool StyleCache::Select(const QX_STRKIT_DrawStyle* style, FramePainter& frame) {
    if (style == nullptr || !frame.Active()) return false;
    // The first entry with the same colour and brush style is reused, and the first unused one is
    // filled. For example, A then B fill entries 0 and 1, and A again selects entry 0.
    for (Entry& e : entries_) {
        if (!e.used) {
            e.pen = graphics_.MakePen(style->PenColor, kPenWidth);
            e.brush = graphics_.MakeBrush(style->BrushStyle, style->PenColor);
            e.used = true;
            e.owner = frame.Dc();
            e.penColor = style->PenColor;
            e.brushStyle = style->BrushStyle;
        } else if (e.penColor != style->PenColor || e.brushStyle != style->BrushStyle) {
            continue;
        }
        frame.SelectBrush(e.brush);
        frame.SelectPen(e.pen);
        return true;
    }
    // Every entry holds another outline: the first one stands in.
    frame.SelectBrush(entries_[0].brush);
    frame.SelectPen(entries_[0].pen);
    return true;
}

}  // namespace strevo::overlay
