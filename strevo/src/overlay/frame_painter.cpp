/*
 * Draws one frame's shapes, texts and bitmaps through OverlayGraphics onto a device context. It
 * records the pen and brush the context had before the first non-null selection, and the
 * destructor puts them back. Each text makes, selects and deletes its own font. Pictures at least
 * 1080 wide get each shape as three nested outlines, each one pixel inside the last.
 */
#include "overlay/frame_painter.h"

#include <cstring>

namespace strevo::overlay {

namespace {

constexpr int32_t kWidePicture = 1080;
constexpr int kOutlinePasses = 3;

FontSpec FontOf(const QX_STRKIT_OsdText& look) {
    FontSpec font;
    const std::string_view face = BoundedText(look.FaceName, sizeof look.FaceName);
    // The face is cut to fit with room for the terminator: a 40-character face in a 32-byte buffer
    // keeps 31 characters.
    const size_t n = face.size() < sizeof font.face ? face.size() : sizeof font.face - 1;
    std::memcpy(font.face, face.data(), n);
    font.face[n] = '\0';
    font.height = look.Height;
    font.width = look.Width;
    font.weight = look.Weight;
    font.italic = look.Italic != 0;
    font.underline = look.Underline != 0;
    return font;
}

}  // namespace

std::string_view BoundedText(const char* field, size_t size) {
    const void* end = std::memchr(field, '\0', size);
    // A field with no NUL within size is taken whole.
    return {field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size};
}

FramePainter::FramePainter(OverlayGraphics& graphics, SurfaceDc dc, int32_t picWidth)
    : graphics_(graphics), dc_(dc), picWidth_(picWidth) {}

FramePainter::~FramePainter() {
    if (penSwapped_) graphics_.Select(dc_, originalPen_);
    if (brushSwapped_) graphics_.Select(dc_, originalBrush_);
}

void FramePainter::SelectPen(GraphicsObject pen) {
    const GraphicsObject previous = graphics_.Select(dc_, pen);
    // Only the first non-null selection records the context's original; later swaps keep it, so
    // the destructor restores what the context had before this frame.
    if (!penSwapped_ && pen != 0) {
        originalPen_ = previous;
        penSwapped_ = true;
    }
}

void FramePainter::SelectBrush(GraphicsObject brush) {
    const GraphicsObject previous = graphics_.Select(dc_, brush);
    if (!brushSwapped_ && brush != 0) {
        originalBrush_ = previous;
        brushSwapped_ = true;
    }
}

void FramePainter::DrawOutline(int32_t kind, const Box& box) {
    switch (kind) {
        case 1:
            graphics_.Ellipse(dc_, box);
            break;
        case 2:
            graphics_.Rectangle(dc_, box);
            break;
        case 3:
            graphics_.Line(dc_, box);
            break;
        default:
            break;
    }
}

void FramePainter::Shape(int32_t kind, const Box& box) {
    if (!Active()) return;
    // Empty, inverted or partly off-picture boxes are not drawn.
    if (box.left >= box.right || box.top >= box.bottom || box.left < 0 || box.top < 0) return;
    DrawOutline(kind, box);
    if (picWidth_ < kWidePicture) return;
    Box inset = box;
    // A box from 10 to 20 gives insets 11 to 19 and 12 to 18, three outlines in all.
    for (int pass = 1; pass < kOutlinePasses; ++pass) {
        ++inset.left;
        ++inset.top;
        --inset.right;
        --inset.bottom;
        // Nesting stops early when the inset box collapses.
        if (inset.left >= inset.right || inset.top >= inset.bottom) break;
        DrawOutline(kind, inset);
    }
}

void FramePainter::Text(const QX_STRKIT_OsdText& look, std::string_view text, int32_t x, int32_t y,
                        int32_t right, int32_t bottom) {
    if (!Active()) return;
    const GraphicsObject font = graphics_.MakeFont(FontOf(look));
    const GraphicsObject previous = graphics_.Select(dc_, font);
    graphics_.TextLook(dc_, look.BkMode, look.BkColor, look.TextColor);
    // The font is made and released even when the position lies outside the bounds and no text is
    // drawn.
    if (x < right && y < bottom && x >= 0 && y >= 0) graphics_.Text(dc_, x, y, text);
    // Only a font that was made is selected back out and deleted.
    if (font != 0) {
        graphics_.Select(dc_, previous);
        graphics_.DeleteObject(font);
    }
}

void FramePainter::Bitmap(int32_t resource, const Box& box) {
    if (!Active()) return;
    graphics_.Bitmap(dc_, resource, box);
}

}  // namespace strevo::overlay
