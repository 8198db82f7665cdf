// Filling, clearing and enabling the drawing lists.
#include <algorithm>
#include <cstring>

#include "overlay/frame_painter.h"
#include "overlay/overlay_drawer.h"

namespace strevo::overlay {

namespace {

// The size of the Name field, used both as the bound when reading a name and as the number of
// bytes written.
constexpr size_t kNameSize = sizeof(QX_STRKIT_DrawItem::Name);

// Used for lookups in both the regions and the OSD lists.
bool SameName(const char* a, const char* b) {
    return BoundedText(a, kNameSize) == BoundedText(b, kNameSize);
}

// Name up to its terminator or 32 bytes, the rest zero.
void CopyName(char (&to)[kNameSize], const char* from) {
    const std::string_view name = BoundedText(from, kNameSize);
    std::memset(to, 0, kNameSize);
    std::memcpy(to, name.data(), name.size());
}

// Zero and negative counts are refused, as are counts above the number of slots.
bool CountFits(int32_t count, int32_t most) {
    return count >= 1 && count <= most;
}

// The record's kept fields; the word at 200 stays the drawer's own.
void CopyRecord(QX_STRKIT_TargetItem& to, const QX_STRKIT_TargetItem& from) {
    // The whole record is copied and Valid is set to 1, then the destination's earlier Unused200
    // is restored.
    const int32_t unused = to.Unused200;
    to = from;
    to.Valid = 1;
    to.Unused200 = unused;
}

// The first 32 bytes are not the drawer's business.
void CopyRecord(QX_STRKIT_FaceItem& to, const QX_STRKIT_FaceItem& from) {
    // Bytes from Left through the end of Kind are copied; fields outside that range keep the
    // destination's values.
    constexpr size_t kFirst = offsetof(QX_STRKIT_FaceItem, Left);
    constexpr size_t kEnd = offsetof(QX_STRKIT_FaceItem, Kind) + sizeof from.Kind;
    std::memcpy(reinterpret_cast<char*>(&to) + kFirst,
                reinterpret_cast<const char*>(&from) + kFirst, kEnd - kFirst);
}

}  // namespace

// A null pointer is refused before any lock is taken; each fill function checks the count itself,
// and an unknown list gives QX_STRKIT_ERR_INVALID_ARG.
int32_t OverlayDrawer::InputDrawData(const void* items, int32_t count, int32_t list) {
    if (items == nullptr) return QX_STRKIT_ERR_INVALID_ARG;
    switch (list) {
        case QX_STRKIT_DRAW_REGIONS:
            return FillRegions(static_cast<const QX_STRKIT_DrawItem*>(items), count);
        case QX_STRKIT_DRAW_OSD:
            return FillOsd(static_cast<const QX_STRKIT_DrawItem*>(items), count);
        case QX_STRKIT_DRAW_TARGETS:
            return FillGrid(targets_, kTargets, static_cast<const QX_STRKIT_TargetItem*>(items),
                            count);
        case QX_STRKIT_DRAW_FACES:
            return FillGrid(faces_, kFaces, static_cast<const QX_STRKIT_FaceItem*>(items), count);
        default:
            return QX_STRKIT_ERR_INVALID_ARG;
    }
}

// Only occupied slots are searched; the lowest matching slot index wins, and -1 means no match.
int OverlayDrawer::FindRegion(const char* name) const {
    for (int s = 0; s < kRegionSlots; ++s) {
        if (regions_[s].occupied && SameName(regions_[s].item.Name, name)) return s;
    }
    return -1;
}

// Slots are taken by name, else the first unoccupied one; an item of any
// kind occupies its slot, so the count never passes the slots there are.
int32_t OverlayDrawer::FillRegions(const QX_STRKIT_DrawItem* items, int32_t count) {
    std::lock_guard<std::mutex> hold(locks_[kRegions]);
    enabled_[kRegions] = 0;
    // A refused count leaves the list disabled, so PaintRegions draws nothing until a later fill
    // succeeds.
    if (!CountFits(count, kRegionSlots)) return QX_STRKIT_ERR_INVALID_ARG;
    std::array<int, kRegionSlots> filled{};
    int filledCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        const QX_STRKIT_DrawItem& in = items[i];
        int s = FindRegion(in.Name);
        if (s < 0) {
            auto free = std::find_if(regions_.begin(), regions_.end(),
                                     [](const RegionSlot& r) { return !r.occupied; });
            // With no free slot left, the item is dropped without an error.
            if (free == regions_.end()) continue;
            s = static_cast<int>(free - regions_.begin());
        }
        RegionSlot& slot = regions_[s];
        slot.occupied = true;
        QX_STRKIT_DrawItem& item = slot.item;
        const int32_t mode = item.Mode;  // regions do not blink
        // The Name is then copied again with its bound, and Extra is pointed at the slot's own
        // copy rather than at caller memory.
        item = in;
        item.Mode = mode;
        CopyName(item.Name, in.Name);
        slot.extra.Assign(in.Extra, in.Kind);
        item.Extra = slot.extra.Data();
        // Selection is dropped and the last pointer position starts at the top-left corner; Left
        // 10 and Right 74 give width 64.
        slot.place = RegionPlace{};
        slot.place.lastX = slot.place.x = in.Left;
        slot.place.lastY = slot.place.y = in.Top;
        slot.place.width = ClampToInt(int64_t{in.Right} - in.Left);
        slot.place.height = ClampToInt(int64_t{in.Bottom} - in.Top);
        // A name repeated in one input reuses its slot, and that slot is listed only once, so
        // filledCount stays within kRegionSlots.
        if (std::find(filled.begin(), filled.begin() + filledCount, s) ==
            filled.begin() + filledCount)
            filled[filledCount++] = s;
    }
    PutInOrder(filled, filledCount);
    enabled_[kRegions] = 1;
    return 0;
}

// The order stays a permutation of the occupied slots: this fill's items
// from the back in their input order, the others in front as they were.
void OverlayDrawer::PutInOrder(const std::array<int, kRegionSlots>& filled, int filledCount) {
    // For example, an earlier order [3,1] and a fill of slots [1,4] give [1,4,3]. The last loop
    // adds occupied slots that were missing from the earlier order.
    std::array<int32_t, kRegionSlots> order{};
    int n = 0;
    auto listed = [&](int s) {
        return std::find(order.begin(), order.begin() + n, s) != order.begin() + n;
    };
    for (int i = 0; i < filledCount; ++i) order[n++] = filled[i];
    for (int i = 0; i < regionCount_; ++i) {
        if (regions_[order_[i]].occupied && !listed(order_[i])) order[n++] = order_[i];
    }
    for (int s = 0; s < kRegionSlots; ++s) {
        if (regions_[s].occupied && !listed(s)) order[n++] = s;
    }
    order_ = order;
    regionCount_ = n;
}

// Matches any slot by name, enabled or not.
int OverlayDrawer::FindOsd(const char* name) const {
    for (int s = 0; s < kOsdSlots; ++s) {
        if (SameName(osd_[s].item.Name, name)) return s;
    }
    return -1;
}

// Input items with Enable 0 are skipped rather than used to clear anything. A slot is reused by
// name, otherwise the first slot with Enable 0 is taken, and a full list drops the item.
int32_t OverlayDrawer::FillOsd(const QX_STRKIT_DrawItem* items, int32_t count) {
    std::lock_guard<std::mutex> hold(locks_[kOsd]);
    enabled_[kOsd] = 0;
    if (!CountFits(count, kOsdSlots)) return QX_STRKIT_ERR_INVALID_ARG;
    for (int32_t i = 0; i < count; ++i) {
        const QX_STRKIT_DrawItem& in = items[i];
        if (in.Enable == 0) continue;
        int s = FindOsd(in.Name);
        if (s < 0) {
            auto free = std::find_if(osd_.begin(), osd_.end(),
                                     [](const OsdSlot& o) { return o.item.Enable == 0; });
            if (free == osd_.end()) continue;
            s = static_cast<int>(free - osd_.begin());
        }
        OsdSlot& slot = osd_[s];
        slot.item = in;
        CopyName(slot.item.Name, in.Name);
        slot.extra.Assign(in.Extra, in.Kind);
        slot.item.Extra = slot.extra.Data();
    }
    enabled_[kOsd] = 1;
    return 0;
}

// Record i of the input replaces record i when it is valid.
template <class Slots, class Record>
int32_t OverlayDrawer::FillGrid(Slots& slots, int list, const Record* items, int32_t count) {
    std::lock_guard<std::mutex> hold(locks_[list]);
    enabled_[list] = 0;
    if (!CountFits(count, static_cast<int32_t>(slots.size()))) return QX_STRKIT_ERR_INVALID_ARG;
    for (int32_t i = 0; i < count; ++i) {
        if (items[i].Valid == 0) continue;
        auto& slot = slots[i];
        CopyRecord(slot.item, items[i]);
        slot.extra.Assign(items[i].Extra, items[i].Kind);
        slot.item.Extra = slot.extra.Data();
    }
    enabled_[list] = 1;
    return 0;
}

// what 1 clears one region, 2 one OSD item, 3 all regions and 4 all OSD items; a name is needed
// only for 1 and 2, and an unmatched name still returns 0.
int32_t OverlayDrawer::ClearDrawData(const char* name, int32_t what) {
    if (what < 1 || what > 4) return QX_STRKIT_ERR_INVALID_ARG;
    if (name == nullptr && what != 3 && what != 4) return QX_STRKIT_ERR_INVALID_ARG;
    switch (what) {
        case 1:
            ClearRegion(name);
            break;
        case 2: {
            std::lock_guard<std::mutex> hold(locks_[kOsd]);
            const int s = FindOsd(name);
            if (s >= 0) ClearOsdSlot(osd_[s]);
            break;
        }
        case 3:
            ClearAllRegions();
            break;
        default:
            ClearAllOsd();
            break;
    }
    return 0;
}

// Only an occupied slot is freed, once, and it loses its name with it.
void OverlayDrawer::ClearRegion(const char* name) {
    std::lock_guard<std::mutex> hold(locks_[kRegions]);
    const int s = FindRegion(name);
    if (s < 0) return;
    RegionSlot& slot = regions_[s];
    slot.occupied = false;
    slot.item.Enable = 0;
    slot.item.Kind = kKindFree;
    std::memset(slot.item.Name, 0, sizeof slot.item.Name);
    slot.extra.Clear();
    slot.item.Extra = nullptr;
    // std::remove keeps the other entries' relative order and regionCount_ drops by one; enabled_
    // is left as it was.
    const auto end = std::remove(order_.begin(), order_.begin() + regionCount_, s);
    regionCount_ = static_cast<int32_t>(end - order_.begin());
}

// The caller holds the OSD lock.
void OverlayDrawer::ClearOsdSlot(OsdSlot& slot) {
    // With Enable 0 the slot counts as free for the next FillOsd.
    slot.item.Enable = 0;
    slot.item.Counter = 0;
    std::memset(slot.item.Name, 0, sizeof slot.item.Name);
    slot.extra.Clear();
    slot.item.Extra = nullptr;
}

void OverlayDrawer::ClearAllRegions() {
    std::lock_guard<std::mutex> hold(locks_[kRegions]);
    // order_ keeps its contents, but regionCount_ 0 makes the order empty; the list stays disabled
    // until the next FillRegions.
    enabled_[kRegions] = 0;
    regionCount_ = 0;
    for (RegionSlot& slot : regions_) {
        slot.extra.Clear();
        slot.item = QX_STRKIT_DrawItem{};
        slot.place = RegionPlace{};
        slot.occupied = false;
    }
}

void OverlayDrawer::ClearAllOsd() {
    std::lock_guard<std::mutex> hold(locks_[kOsd]);
    enabled_[kOsd] = 0;
    for (OsdSlot& slot : osd_) {
        slot.extra.Clear();
        slot.item = QX_STRKIT_DrawItem{};
    }
}

// Every matching slot gets the value as given, and QX_STRKIT_ERR_NO_ITEM means none matched;
// regions skip unoccupied slots, while OSD matches any slot.
int32_t OverlayDrawer::EnablePic(const char* name, int32_t enable, int32_t list) {
    if (name == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (list != QX_STRKIT_DRAW_REGIONS && list != QX_STRKIT_DRAW_OSD)
        return QX_STRKIT_ERR_INVALID_ARG;
    int matched = 0;
    if (list == QX_STRKIT_DRAW_REGIONS) {
        std::lock_guard<std::mutex> hold(locks_[kRegions]);
        for (RegionSlot& slot : regions_) {
            if (!slot.occupied || !SameName(slot.item.Name, name)) continue;
            slot.item.Enable = enable;
            ++matched;
        }
    } else {
        std::lock_guard<std::mutex> hold(locks_[kOsd]);
        for (OsdSlot& slot : osd_) {
            if (!SameName(slot.item.Name, name)) continue;
            slot.item.Enable = enable;
            ++matched;
        }
    }
    return matched > 0 ? 0 : QX_STRKIT_ERR_NO_ITEM;
}

}  // namespace strevo::overlay
