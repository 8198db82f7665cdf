// The one-shot items (targets, faces) as they were drawn on the picture now
// on screen. The player draws a picture again when no new one has come in
// time (a live stream between two pictures, a window uncovered): those
// repaints must show what the picture showed, so the drawn items stay with
// their picture until the next one comes or newer items are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "overlay/extra_copy.h"
#include "overlay/overlay_graphics.h"

namespace strevo::overlay {

struct ShownItem {
    int32_t shape = 0;  // kKindText: a text at the box's top-left corner
    Box box{};
    ExtraCopy extra;  // the style or text block it was drawn with
};

class ShownItems {
public:
    explicit ShownItems(size_t most) { items_.reserve(most); }
    // Takes over the block of an item just drawn (no copy, no allocation
    // while the list has room).
    void Keep(int32_t shape, const Box& box, ExtraCopy& extra);
    void Drop() { items_.clear(); }
    const std::vector<ShownItem>& Items() const { return items_; }

private:
    std::vector<ShownItem> items_;
};

// Tells a repaint of the picture last drawn from a new picture, by the
// picture's time stamp.
class PictureTurn {
public:
    // True when stamp names the picture drawn last.
    bool IsRepaint(uint64_t stamp);

private:
    uint64_t last_ = 0;
    bool any_ = false;
};

}  // namespace strevo::overlay
