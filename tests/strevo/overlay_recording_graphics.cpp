/*
 * Stands in for the drawing system and writes everything into a shared GraphicsLog. Pens, brushes
 * and fonts get ids counting up from 1000 and are kept in the log's objects map, while ids 1 to 3
 * are each device context's stock pen, brush and font. Select swaps one per-context slot indexed
 * by object type and returns what was there before. Draw calls read the pen or font currently in
 * those slots, and DeleteObject refuses anything still selected in any context, so a test can tell
 * whether a drawer put back what it replaced.
 */
#include "overlay_recording_graphics.h"

namespace overlaytest {

namespace {

// The objects a fresh device context holds.
constexpr std::array<GraphicsObject, 3> kStock = {1, 2, 3};

}  // namespace

// A context that was never selected into counts as restored, since it still holds its stock
// objects.
bool GraphicsLog::Restored(SurfaceDc dc) const {
    auto it = selected.find(dc);
    return it == selected.end() || it->second == kStock;
}

std::vector<DrawOp> GraphicsLog::Shapes() const {
    std::vector<DrawOp> out;
    for (const DrawOp& op : ops) {
        if (op.what != "text" && op.what != "bitmap") out.push_back(op);
    }
    return out;
}

std::vector<DrawOp> GraphicsLog::Texts() const {
    std::vector<DrawOp> out;
    for (const DrawOp& op : ops) {
        if (op.what == "text") out.push_back(op);
    }
    return out;
}

GraphicsObject RecordingGraphics::Make(ObjectType type, uint32_t color, std::string face) {
    // Ids start at 1000, so made objects never collide with the stock ids 1 to 3.
    const GraphicsObject id = next_++;
    log_->objects[id] = {type, true, color, std::move(face)};
    ++log_->made;
    return id;
}

GraphicsObject RecordingGraphics::MakePen(uint32_t color, int32_t) {
    return Make(kPen, color, {});
}

GraphicsObject RecordingGraphics::MakeBrush(int32_t, uint32_t color) {
    return Make(kBrush, color, {});
}

GraphicsObject RecordingGraphics::MakeFont(const strevo::overlay::FontSpec& font) {
    return Make(kFont, 0, std::string(font.face));
}

std::array<GraphicsObject, 3>& RecordingGraphics::SelectedIn(SurfaceDc dc) {
    // emplace inserts the stock set only for a context seen for the first time; otherwise it
    // returns that context's existing slots.
    return log_->selected.emplace(dc, kStock).first->second;
}

bool RecordingGraphics::DeleteObject(GraphicsObject object) {
    auto it = log_->objects.find(object);
    // Unknown ids and second deletes fail without being counted as refused.
    if (it == log_->objects.end() || !it->second.alive) return false;
    for (const auto& [dc, objects] : log_->selected) {
        if (objects[it->second.type] == object) {
            ++log_->refusedDeletes;
            return false;
        }
    }
    it->second.alive = false;
    ++log_->deleted;
    return true;
}

GraphicsObject RecordingGraphics::Select(SurfaceDc dc, GraphicsObject object) {
    ObjectType type;
    // Stock ids map to their type by offset: 1 is the pen, 2 the brush, 3 the font.
    if (object >= kStock[0] && object <= kStock[2]) {
        type = static_cast<ObjectType>(object - kStock[0]);
    } else {
        auto it = log_->objects.find(object);
        // An unknown id changes nothing and returns 0.
        if (it == log_->objects.end()) return 0;
        // A deleted object is still selected and only counted, so tests can spot drawing with an
        // object after it was deleted.
        if (!it->second.alive) ++log_->selectsOfDeleted;
        type = it->second.type;
    }
    GraphicsObject& slot = SelectedIn(dc)[type];
    const GraphicsObject previous = slot;
    slot = object;
    return previous;
}

void RecordingGraphics::Shape(SurfaceDc dc, const char* what, const Box& box) {
    DrawOp op;
    op.what = what;
    op.box = box;
    auto it = log_->objects.find(SelectedIn(dc)[kPen]);
    // The stock pen has no entry in objects, so shapes drawn with it keep penColor 0.
    if (it != log_->objects.end()) op.penColor = it->second.color;
    log_->ops.push_back(op);
}

void RecordingGraphics::Text(SurfaceDc dc, int32_t x, int32_t y, std::string_view text) {
    DrawOp op;
    op.what = "text";
    op.box = {x, y, 0, 0};
    op.text = std::string(text);
    auto it = log_->objects.find(SelectedIn(dc)[kFont]);
    if (it != log_->objects.end()) op.face = it->second.face;
    log_->ops.push_back(op);
}

bool RecordingGraphics::Bitmap(SurfaceDc, int32_t resource, const Box& box) {
    // Only resources listed in bitmaps are drawn; any other id returns false and records nothing.
    for (int32_t id : log_->bitmaps) {
        if (id != resource) continue;
        DrawOp op;
        op.what = "bitmap";
        op.box = box;
        log_->ops.push_back(op);
        return true;
    }
    return false;
}

}  // namespace overlaytest
