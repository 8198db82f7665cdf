// The overlay of a streaming handle: detection regions the user edits with
// the mouse (list 1), on-screen items that may blink (list 2), and the
// one-shot target (list 5) and face (list 7) boxes of an analysis result,
// drawn over the live picture in the player's post-draw callback. A
// one-shot item is used up by the picture it is drawn on and drawn again
// on that picture's repaints while nothing newer came.
//
// Each list has its own lock: the render thread draws under it,
// the caller's thread fills, clears and edits under it. The draw callback
// runs after the lock is released, on a snapshot of the selected region.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "context/stream_parts.h"
#include "overlay/extra_copy.h"
#include "overlay/overlay_geometry.h"
#include "overlay/overlay_graphics.h"
#include "overlay/shown_items.h"
#include "overlay/style_cache.h"
#include "qx_strkit.h"

namespace strevo::overlay {

class FramePainter;

constexpr int kRegionSlots = 4;
constexpr int kOsdSlots = 14;
constexpr int kTargetSlots = 64;
constexpr int kFaceSlots = 50;

struct RegionSlot {
    QX_STRKIT_DrawItem item{};
    ExtraCopy extra;
    RegionPlace place;
    bool occupied = false;
};

struct OsdSlot {
    QX_STRKIT_DrawItem item{};
    ExtraCopy extra;
};

struct TargetSlot {
    QX_STRKIT_TargetItem item{};
    ExtraCopy extra;
};

struct FaceSlot {
    QX_STRKIT_FaceItem item{};
    ExtraCopy extra;
};

// The selected region as the draw callback receives it: a copy taken under
// the list lock, its Extra pointing at a copy of the drawer's block, and the
// callback to give it to once the lock is released.
struct DrawNotice {
    QX_STRKIT_DrawItem item{};
    alignas(8) unsigned char extra[sizeof(QX_STRKIT_OsdText)] = {};
    QX_STRKIT_DrawCallBackFn fn = nullptr;
    int32_t channel = 0;
    void* user = nullptr;
    void Deliver();
};

class OverlayDrawer final : public OverlayPart {
public:
    explicit OverlayDrawer(std::unique_ptr<OverlayGraphics> graphics);
    ~OverlayDrawer() override;

    int32_t SetDrawCallBack(int32_t channel, QX_STRKIT_DrawCallBackFn fn, void* user) override;
    int32_t InputDrawData(const void* items, int32_t count, int32_t list) override;
    int32_t ClearDrawData(const char* name, int32_t what) override;
    int32_t SelectPic(int32_t x, int32_t y) override;
    int32_t MouseMove(int32_t buttons, int32_t x, int32_t y, int32_t left, int32_t top,
                      int32_t right, int32_t bottom) override;
    int32_t EnablePic(const char* name, int32_t enable, int32_t list) override;
    int32_t SetGeometry(int32_t windowWidth, int32_t windowHeight, int32_t picWidth,
                        int32_t picHeight) override;
    int32_t PostDraw(HDC* dc, uint64_t picture) override;
    // Each call a picture of its own (tests and the fuzzer).
    int32_t PostDraw(HDC* dc) { return PostDraw(dc, ++ownPictures_); }

    // For tests: the state behind the lists.
    int32_t RegionCount() const { return regionCount_; }
    const std::array<int32_t, kRegionSlots>& RegionOrder() const { return order_; }
    const RegionSlot& Region(int slot) const { return regions_[slot]; }
    const OsdSlot& Osd(int slot) const { return osd_[slot]; }
    const TargetSlot& Target(int slot) const { return targets_[slot]; }
    const FaceSlot& Face(int slot) const { return faces_[slot]; }
    bool ListEnabled(int32_t list) const;
    bool Resizing() const { return resizing_; }

private:
    enum ListIndex { kRegions = 0, kOsd = 1, kTargets = 2, kFaces = 3 };

    // Filling and clearing (overlay_lists.cpp).
    int32_t FillRegions(const QX_STRKIT_DrawItem* items, int32_t count);
    int32_t FillOsd(const QX_STRKIT_DrawItem* items, int32_t count);
    template <class Slots, class Record>
    int32_t FillGrid(Slots& slots, int list, const Record* items, int32_t count);
    int FindRegion(const char* name) const;
    int FindOsd(const char* name) const;
    void PutInOrder(const std::array<int, kRegionSlots>& filled, int filledCount);
    void ClearRegion(const char* name);
    void ClearOsdSlot(OsdSlot& slot);  // under the OSD lock
    void ClearAllRegions();
    void ClearAllOsd();

    // Mouse editing (overlay_editing.cpp).
    Geometry CurrentGeometry() const;
    bool CanEdit(const Geometry& g) const;
    int32_t FrontSlot() const { return order_[regionCount_ - 1]; }
    void HitTest(PicturePoint p);
    void ApplyMouse(int32_t buttons, const Geometry& g, PicturePoint p);
    void WriteBackPlaces();
    void PrepareNotice(DrawNotice& notice) const;

    // Drawing (overlay_paint.cpp).
    void PaintRegions(FramePainter& painter);
    void PaintOsd(FramePainter& painter);
    void PaintTargets(FramePainter& painter, const Geometry& g, bool repaint);
    void PaintFaces(FramePainter& painter, const Geometry& g, bool repaint);
    struct GridSize {
        int32_t width;
        int32_t height;
    };
    template <class Slot>
    void PaintOneShot(Slot& slot, int list, FramePainter& painter, const Geometry& g, GridSize grid,
                      int32_t shape);
    void PaintItem(FramePainter& painter, const QX_STRKIT_DrawItem& item, const ExtraCopy& extra,
                   bool label);
    void PaintShown(FramePainter& painter, int list);
    ShownItems& Shown(int list) { return shown_[list - kTargets]; }

    std::unique_ptr<OverlayGraphics> graphics_;
    StyleCache styles_;
    std::array<RegionSlot, kRegionSlots> regions_{};
    std::array<OsdSlot, kOsdSlots> osd_{};
    std::array<TargetSlot, kTargetSlots> targets_{};
    std::array<FaceSlot, kFaceSlots> faces_{};
    std::array<int32_t, kRegionSlots> order_{};
    // What targets and faces showed on the last picture, under their
    // lists' locks; the picture's turn on the drawing thread.
    std::array<ShownItems, 2> shown_{ShownItems(kTargetSlots), ShownItems(kFaceSlots)};
    PictureTurn turn_;
    uint64_t ownPictures_ = 0;
    QX_STRKIT_OsdText labelText_{};
    std::array<std::atomic<int32_t>, 4> enabled_{};
    mutable std::array<std::mutex, 4> locks_;
    std::atomic<int32_t> windowWidth_{0};
    std::atomic<int32_t> windowHeight_{0};
    std::atomic<int32_t> picWidth_{0};
    std::atomic<int32_t> picHeight_{0};
    int32_t regionCount_ = 0;
    int32_t drawChannel_ = 0;
    bool resizing_ = false;
    bool hit_ = false;
    void* drawUser_ = nullptr;
    QX_STRKIT_DrawCallBackFn drawCallBack_ = nullptr;
};

// The drawer over the platform's graphics; NULL when memory runs out.
OverlayDrawer* MakeOverlayDrawer() noexcept;

}  // namespace strevo::overlay
