/*
 * Keeps the items drawn on the picture now shown, up to the count reserved at construction, and
 * tells a repaint from a new picture by its time stamp.
 */
#include "overlay/shown_items.h"

#include <utility>

namespace strevo::overlay {

void ShownItems::Keep(int32_t shape, const Box& box, ExtraCopy& extra) {
    // A full list keeps nothing, and the caller's block stays with the caller.
    if (items_.size() == items_.capacity()) return;
    items_.emplace_back();
    ShownItem& item = items_.back();
    item.shape = shape;
    item.box = box;
    item.extra = std::exchange(extra, ExtraCopy{});
}

bool PictureTurn::IsRepaint(uint64_t stamp) {
    // The first call is never a repaint, even for stamp 0; stamps 5, 5, 6 give false, true, false.
    const bool repaint = any_ && stamp == last_;
    last_ = stamp;
    any_ = true;
    return repaint;
}

}  // namespace strevo::overlay
