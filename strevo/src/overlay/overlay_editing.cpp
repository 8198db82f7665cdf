// Selecting, moving and resizing regions with the mouse.
#include <algorithm>
#include <cstring>

#include "overlay/overlay_drawer.h"

namespace strevo::overlay {

namespace {

// Pointer positions less than this many picture units right of a region's left edge or below its
// top edge, including positions left of or above it, switch resizing off in ApplyMouse.
constexpr int64_t kHandleMargin = 4;

}  // namespace

// A null callback is refused and the earlier one stays. The three values are set under the regions
// lock because PrepareNotice reads them under that same lock, so a notice never pairs an old
// callback with a new user pointer.
int32_t OverlayDrawer::SetDrawCallBack(int32_t channel, QX_STRKIT_DrawCallBackFn fn, void* user) {
    if (fn == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    std::lock_guard<std::mutex> hold(locks_[kRegions]);
    drawChannel_ = channel;
    drawCallBack_ = fn;
    drawUser_ = user;
    return 0;
}

Geometry OverlayDrawer::CurrentGeometry() const {
    return {windowWidth_.load(), windowHeight_.load(), picWidth_.load(), picHeight_.load()};
}

// Editing needs an enabled regions list, at least one region in the order, and all four sizes
// positive, which also keeps the divisions in WindowToPicture and GrabTolerance away from zero.
bool OverlayDrawer::CanEdit(const Geometry& g) const {
    return enabled_[kRegions] != 0 && regionCount_ >= 1 && g.Complete();
}

// The front-most region under the point comes to the front and is selected.
void OverlayDrawer::HitTest(PicturePoint p) {
    // The loop keeps the last matching position k, not the first.
    int found = -1;
    for (int k = 0; k < regionCount_; ++k) {
        if (InsideForSelection(regions_[order_[k]].place, p)) found = k;
    }
    // On a miss the front region is only deselected; hit_ and resizing_ keep their values.
    if (found < 0) {
        regions_[FrontSlot()].place.selected = false;
        return;
    }
    hit_ = true;
    resizing_ = false;
    // Moves order_[found] to position regionCount_-1 and shifts the entries after it down by one:
    // order [2,0,1] with found 0 becomes [0,1,2].
    std::rotate(order_.begin() + found, order_.begin() + found + 1, order_.begin() + regionCount_);
    regions_[FrontSlot()].place.selected = true;
}

// Taken under the list lock: the selected region and the callback to tell.
void OverlayDrawer::PrepareNotice(DrawNotice& notice) const {
    // The extra data is copied into the notice's own buffer and Extra is pointed there, so
    // Deliver, which runs after the lock is released, never reads the slot.
    const RegionSlot& region = regions_[FrontSlot()];
    notice.item = region.item;
    notice.item.Extra = nullptr;
    if (region.extra.Data() != nullptr) {
        std::memcpy(notice.extra, region.extra.Data(), region.extra.Size());
        notice.item.Extra = notice.extra;
    }
    notice.fn = drawCallBack_;
    notice.channel = drawChannel_;
    notice.user = drawUser_;
}

// Run after the lock is released, so that the callback may call back in.
void DrawNotice::Deliver() {
    // The rectangle passed is the item's own Left, Top, Right and Bottom as they stood when the
    // notice was prepared.
    if (fn == nullptr) return;
    // Runs the caller's draw callback; no lock of ours is held.
    fn(channel, QX_STRKIT_Rect{item.Left, item.Top, item.Right, item.Bottom}, &item, user);
}

int32_t OverlayDrawer::SelectPic(int32_t x, int32_t y) {
    DrawNotice notice;
    {
        std::lock_guard<std::mutex> hold(locks_[kRegions]);
        const Geometry g = CurrentGeometry();
        if (!CanEdit(g)) return QX_STRKIT_ERR_INVALID_ARG;
        const PicturePoint p = WindowToPicture(g, x, y);
        resizing_ = false;
        // The front region's resize corner is tested before hit testing, so a press on that corner
        // keeps the same region in front and resizes it, even where another region overlaps.
        if (OnResizeCorner(regions_[FrontSlot()].place, p, GrabTolerance(g))) {
            resizing_ = true;
            hit_ = false;
            graphics_->Cursor(CursorShape::kSizeDiagonal);
        } else {
            HitTest(p);
        }
        RegionPlace& front = regions_[FrontSlot()].place;
        // The press point becomes the reference for the deltas that the next MouseMove computes.
        front.lastX = p.x;
        front.lastY = p.y;
        PrepareNotice(notice);
    }
    // A refused call returns inside the locked scope, so no callback runs for it.
    notice.Deliver();
    return 0;
}

void OverlayDrawer::ApplyMouse(int32_t buttons, const Geometry& g, PicturePoint p) {
    RegionPlace& f = regions_[FrontSlot()].place;
    const bool leftDown = (buttons & 1) != 0;
    // Deltas run in 64 bits; for example lastX 120 and p.x 130 give dx 10, which moves x from 100
    // to 110.
    const int64_t dx = int64_t{p.x} - f.lastX;
    const int64_t dy = int64_t{p.y} - f.lastY;
    if (f.selected && !resizing_ && leftDown) {
        MoveBy(f, g.picWidth, g.picHeight, dx, dy);
        // Size is limited before position so that LimitPosition pulls the region back using its
        // final width and height.
        LimitSize(f, g.picWidth, g.picHeight);
        LimitPosition(f, g.picWidth, g.picHeight);
    }
    // The corner test sees the place after any move, and the edge test below runs after it, so a
    // pointer near the left or top edge ends with resizing off and the arrow cursor.
    if (OnResizeCorner(f, p, GrabTolerance(g))) {
        resizing_ = true;
        graphics_->Cursor(CursorShape::kSizeDiagonal);
    }
    if (int64_t{p.x} - f.x < kHandleMargin || int64_t{p.y} - f.y < kHandleMargin) {
        resizing_ = false;
        graphics_->Cursor(CursorShape::kArrow);
    }
    if (resizing_ && leftDown) {
        ResizeTo(f, g.picWidth, g.picHeight, p);
        LimitSize(f, g.picWidth, g.picHeight);
        LimitPosition(f, g.picWidth, g.picHeight);
    }
    f.lastX = p.x;
    f.lastY = p.y;
}

// Every occupied slot's rectangle is rebuilt, not only the front one's: x 110 and width 64 give
// Left 110 and Right 174, the sums clamped to 32 bits.
void OverlayDrawer::WriteBackPlaces() {
    for (RegionSlot& slot : regions_) {
        if (!slot.occupied) continue;
        slot.item.Left = slot.place.x;
        slot.item.Top = slot.place.y;
        slot.item.Right = ClampToInt(int64_t{slot.place.x} + slot.place.width);
        slot.item.Bottom = ClampToInt(int64_t{slot.place.y} + slot.place.height);
    }
}

int32_t OverlayDrawer::MouseMove(int32_t buttons, int32_t x, int32_t y, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom) {
    DrawNotice notice;
    {
        std::lock_guard<std::mutex> hold(locks_[kRegions]);
        const Geometry g = CurrentGeometry();
        if (!CanEdit(g)) return QX_STRKIT_ERR_INVALID_ARG;
        // The bounds are inclusive; a point outside them ends editing, returns QX_STRKIT_ERR_DRAW
        // and sends no notice.
        if (x < left || x > right || y < top || y > bottom) {
            resizing_ = false;
            regions_[FrontSlot()].place.selected = false;
            graphics_->Cursor(CursorShape::kArrow);
            return QX_STRKIT_ERR_DRAW;
        }
        ApplyMouse(buttons, g, WindowToPicture(g, x, y));
        WriteBackPlaces();
        PrepareNotice(notice);
    }
    notice.Deliver();
    return 0;
}

}  // namespace strevo::overlay
