// Drawing the lists on the frame's device context.
#include "overlay/blink.h"
#include "overlay/frame_painter.h"
#include "overlay/overlay_drawer.h"

namespace strevo::overlay {

namespace {

// Target coordinates arrive on a 176 x 144 grid and face coordinates on a 352 x 288 grid; with a
// picture 1920 wide, target Left 88 becomes 960.
constexpr int32_t kTargetGridWidth = 176;
constexpr int32_t kTargetGridHeight = 144;
constexpr int32_t kFaceGridWidth = 352;
constexpr int32_t kFaceGridHeight = 288;
// A region's name label starts this many units right of and below its top-left corner.
constexpr int32_t kLabelInset = 3;

Box BoxOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left, top, right, bottom};
}

// A grid record's box in picture units, written back into the record.
template <class Slots>
bool AnyValid(const Slots& slots) {
    // True while any slot holds a record still waiting to be drawn.
    for (const auto& slot : slots)
        if (slot.item.Valid != 0) return true;
    return false;
}

// The record's own coordinates are overwritten, so a record can be scaled only once; PaintOneShot
// invalidates it straight after.
template <class Record>
Box ScaleToPicture(Record& r, const Geometry& g, int32_t gridWidth, int32_t gridHeight) {
    r.Left = GridToPicture(r.Left, gridWidth, g.picWidth);
    r.Right = GridToPicture(r.Right, gridWidth, g.picWidth);
    r.Top = GridToPicture(r.Top, gridHeight, g.picHeight);
    r.Bottom = GridToPicture(r.Bottom, gridHeight, g.picHeight);
    return BoxOf(r.Left, r.Top, r.Right, r.Bottom);
}

}  // namespace

// Text needs its extra text and draws nothing without it. A bitmap draws resource item.Value.
// Other kinds draw only when their style can be selected, and only regions get a name label.
void OverlayDrawer::PaintItem(FramePainter& painter, const QX_STRKIT_DrawItem& item,
                              const ExtraCopy& extra, bool label) {
    const Box box = BoxOf(item.Left, item.Top, item.Right, item.Bottom);
    if (item.Kind == kKindText) {
        const QX_STRKIT_OsdText* text = extra.Text();
        if (text == nullptr) return;
        painter.Text(*text, BoundedText(text->Text, sizeof text->Text), item.Left, item.Top,
                     item.Right, item.Bottom);
        return;
    }
    if (item.Kind == kKindBitmap) {
        painter.Bitmap(item.Value, box);
        return;
    }
    if (!styles_.Select(extra.Style(), painter)) return;
    painter.Shape(item.Kind, box);
    if (!label) return;
    painter.Text(labelText_, BoundedText(item.Name, sizeof item.Name),
                 ClampToInt(int64_t{item.Left} + kLabelInset),
                 ClampToInt(int64_t{item.Top} + kLabelInset), item.Right, item.Bottom);
}

// Draws in slot index order, not in order_.
void OverlayDrawer::PaintRegions(FramePainter& painter) {
    std::lock_guard<std::mutex> hold(locks_[kRegions]);
    if (enabled_[kRegions] != 1) return;
    for (RegionSlot& slot : regions_) {
        if (slot.occupied && slot.item.Enable != 0) PaintItem(painter, slot.item, slot.extra, true);
    }
}

void OverlayDrawer::PaintOsd(FramePainter& painter) {
    std::lock_guard<std::mutex> hold(locks_[kOsd]);
    if (enabled_[kOsd] != 1) return;
    for (OsdSlot& slot : osd_) {
        if (slot.item.Enable == 0) continue;
        // Blink advances Counter through the pointer; a slot it removes is cleared under the OSD
        // lock already held, as ClearOsdSlot requires.
        const BlinkStep step = Blink(slot.item.Mode, slot.item.Period, &slot.item.Counter);
        if (step.show) PaintItem(painter, slot.item, slot.extra, false);
        if (step.remove) ClearOsdSlot(slot);
    }
}

// Targets and faces show on one picture each; while the picture size is
// not known yet they are used up without drawing. A repaint of a picture
// with nothing new to draw shows what the picture showed; items that came
// since are drawn on it and become what it shows (a stream whose pictures
// all carry one time stamp still gets every item drawn).
void OverlayDrawer::PaintTargets(FramePainter& painter, const Geometry& g, bool repaint) {
    std::lock_guard<std::mutex> hold(locks_[kTargets]);
    // Shapes kept from earlier draws are dropped before new records are drawn, even when the list
    // is disabled.
    if (repaint && !AnyValid(targets_)) return PaintShown(painter, kTargets);
    Shown(kTargets).Drop();
    if (enabled_[kTargets] != 1) return;
    for (TargetSlot& slot : targets_) {
        if (slot.item.Valid == 0) continue;
        PaintOneShot(slot, kTargets, painter, g, {kTargetGridWidth, kTargetGridHeight},
                     kKindRectangle);
        slot.item.Word192 = 0;
    }
}

void OverlayDrawer::PaintFaces(FramePainter& painter, const Geometry& g, bool repaint) {
    std::lock_guard<std::mutex> hold(locks_[kFaces]);
    if (repaint && !AnyValid(faces_)) return PaintShown(painter, kFaces);
    Shown(kFaces).Drop();
    if (enabled_[kFaces] != 1) return;
    for (FaceSlot& slot : faces_) {
        if (slot.item.Valid == 0) continue;
        // The face record's own Kind picks the shape, while targets are always rectangles.
        PaintOneShot(slot, kFaces, painter, g, {kFaceGridWidth, kFaceGridHeight}, slot.item.Kind);
        slot.item.Word60 = 0;
    }
}

template <class Slot>
void OverlayDrawer::PaintOneShot(Slot& slot, int list, FramePainter& painter, const Geometry& g,
                                 GridSize grid, int32_t shape) {
    auto& r = slot.item;
    const QX_STRKIT_OsdText* text = slot.extra.Text();
    // Text is drawn at the record's coordinates unscaled, while shapes are scaled from the grid.
    // In every case the record is invalidated and its extra freed, drawn or not, and Keep is
    // called before the extra is cleared.
    const bool sized = g.picWidth > 0 && g.picHeight > 0;
    ShownItems& shown = Shown(list);
    if (sized && r.Kind == kKindText && text != nullptr) {
        painter.Text(*text, BoundedText(text->Text, sizeof text->Text), r.Left, r.Top, r.Right,
                     r.Bottom);
        shown.Keep(kKindText, BoxOf(r.Left, r.Top, r.Right, r.Bottom), slot.extra);
    } else if (sized && r.Kind != kKindText && styles_.Select(slot.extra.Style(), painter)) {
        const Box box = ScaleToPicture(r, g, grid.width, grid.height);
        painter.Shape(shape, box);
        shown.Keep(shape, box, slot.extra);
    }
    r.Valid = 0;
    slot.extra.Clear();
    r.Extra = nullptr;
}

// Under the list's lock.
void OverlayDrawer::PaintShown(FramePainter& painter, int list) {
    // Honours the list's enabled flag; text needs its extra text, and shapes need a selectable
    // style.
    if (enabled_[list] != 1) return;
    for (const ShownItem& item : Shown(list).Items()) {
        const QX_STRKIT_OsdText* text = item.extra.Text();
        if (item.shape == kKindText && text != nullptr) {
            painter.Text(*text, BoundedText(text->Text, sizeof text->Text), item.box.left,
                         item.box.top, item.box.right, item.box.bottom);
        } else if (item.shape != kKindText && styles_.Select(item.extra.Style(), painter)) {
            painter.Shape(item.shape, item.box);
        }
    }
}

}  // namespace strevo::overlay
