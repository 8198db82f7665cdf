/*
 * Holds the four set-up records of one detection page from the camera's read until Apply. Load
 * copies and terminates the records and builds the green region items. UpdateRegionRect,
 * SetChoice, SetEnable and SetValue then change the kept records, and ForApply returns the copy to
 * send. On the video-cut page, record 0 is kept as origin_ plus a relative rectangle, and the two
 * are joined only in ForApply. BuildAlarmRegions touches no page state: it turns event records
 * into red blinking alarm items.
 */
#include "detect/setup_records.h"

#include <algorithm>
#include <cstring>

namespace panoctl {
namespace {

bool IsRegionName(const char* name) {
    // Only single-character names '1' to '4' count, so "5" or "12" fail.
    return name[0] >= '1' && name[0] <= '4' && name[1] == '\0';
}

int32_t Clamp32(int64_t v) {
    // Saturates instead of wrapping when 64-bit sums and quarters are narrowed back to record
    // words.
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void CopyName(char (&to)[32], const char (&from)[32]) {
    // Copies all 32 bytes and forces the last one to zero, so a name without a terminator still
    // ends inside the item.
    std::memcpy(to, from, sizeof to);
    to[sizeof to - 1] = '\0';
}

}  // namespace

void SetupRecords::Clear() {
    // kind_, origin_ and relative_ are left as they were; only Load replaces them.
    records_ = {};
    cutMoved_ = false;
}

RegionItems SetupRecords::Load(int32_t kind, const QX_STRKIT_DetectAttr* records, int32_t count) {
    kind_ = kind;
    records_ = {};
    cutMoved_ = false;
    // A null pointer reads no records, and the count is clamped to 0..4: a count of 6 copies four
    // and a count of -1 copies none. Slots not copied stay zeroed.
    const int32_t n = records == nullptr ? 0 : std::clamp(count, 0, kMaxRegions);
    for (int32_t i = 0; i < n; ++i) records_[size_t(i)] = records[i];
    for (QX_STRKIT_DetectAttr& r : records_) r.Name[sizeof r.Name - 1] = '\0';
    RegionItems out;
    out.list = QX_STRKIT_DRAW_REGIONS;
    // Always four, so every slot reaches the overlay. Slots that fail the checks below stay zeroed
    // items that keep their style.
    out.count = kMaxRegions;
    for (int32_t i = 0; i < kMaxRegions; ++i) {
        const QX_STRKIT_DetectAttr& r = records_[size_t(i)];
        out.styles[size_t(i)] = HollowStyle(kGreenPen);
        const int64_t w = int64_t(r.Right) - r.Left;
        const int64_t h = int64_t(r.Bottom) - r.Top;
        if (!IsRegionName(r.Name) || w < 1 || h < 1) continue;
        QX_STRKIT_DrawItem& item = out.items[size_t(i)];
        CopyName(item.Name, r.Name);
        if (kind == QX_STRKIT_DETECT_VIDEOCUT) {
            if (i == 0) origin_ = {r.Left, r.Top, r.Right, r.Bottom};
            // The cut region is shown as the middle half of its own size, relative to the cut: a
            // cut of 0,0,400,300 gives 100,75,300,225. Only record 0 sets origin_ and relative_.
            SetRect(item, Clamp32(w / 4), Clamp32(h / 4), Clamp32(w / 4 * 3), Clamp32(h / 4 * 3));
            if (i == 0) relative_ = {item.Left, item.Top, item.Right, item.Bottom};
        } else {
            SetRect(item, r.Left, r.Top, r.Right, r.Bottom);
        }
        item.Enable = r.Enable;
        item.Kind = 2;
    }
    return out;
}

int32_t SetupRecords::UpdateRegionRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       const char* name) {
    if (name == nullptr) return kPanelErrNoRecord;
    for (size_t i = 0; i < records_.size(); ++i) {
        QX_STRKIT_DetectAttr& r = records_[i];
        // Names are compared over the whole 32-byte field, and the first match wins.
        if (std::strncmp(r.Name, name, sizeof r.Name) != 0) continue;
        // Moving the cut region changes only relative_, so the record keeps the cut as read until
        // ForApply.
        if (kind_ == QX_STRKIT_DETECT_VIDEOCUT && i == 0) {
            relative_ = {left, top, right, bottom};
            cutMoved_ = true;
            return 0;
        }
        SetRect(r, left, top, right, bottom);
        return 0;
    }
    return kPanelErrNoRecord;
}

void SetupRecords::SetChoice(int32_t region, bool checked, int32_t sensitivity, int32_t threshold) {
    // Out-of-range regions are ignored. Unchecking keeps the region's last sensitivity and
    // threshold, because sliders are stored only for a checked region.
    if (region < 0 || region >= kMaxRegions) return;
    QX_STRKIT_DetectAttr& r = records_[size_t(region)];
    r.Enable = checked ? 1 : 0;
    if (!checked) return;
    r.Sensitivity = sensitivity;
    r.Threshold = threshold;
}

void SetupRecords::SetEnable(int32_t region, bool checked) {
    if (region >= 0 && region < kMaxRegions) records_[size_t(region)].Enable = checked ? 1 : 0;
}

void SetupRecords::SetValue(int32_t region, int32_t value) {
    if (region >= 0 && region < kMaxRegions) records_[size_t(region)].Sensitivity = value;
}

SetupArray SetupRecords::ForApply() const {
    SetupArray copy = records_;
    if (kind_ != QX_STRKIT_DETECT_VIDEOCUT || !cutMoved_) return copy;
    QX_STRKIT_DetectAttr& cut = copy[0];
    // The relative rectangle is shifted by the cut's left and top: relative 100,75,300,225 with
    // origin 20,10,420,310 sends 120,85,320,235.
    SetRect(cut, Clamp32(int64_t(relative_.Left) + origin_.Left),
            Clamp32(int64_t(relative_.Top) + origin_.Top),
            Clamp32(int64_t(relative_.Right) + origin_.Left),
            Clamp32(int64_t(relative_.Bottom) + origin_.Top));
    return copy;
}

RegionItems BuildAlarmRegions(const QX_STRKIT_DetectAttr* records, int32_t count) {
    RegionItems out;
    out.list = QX_STRKIT_DRAW_OSD;
    // A null pointer or a count outside 0..4 gives count 0 on the alarm list.
    if (records == nullptr || count < 0 || count > kMaxRegions) return out;
    out.count = count;
    // Styles are set in all four slots whatever the count, because Bind points every item at its
    // style.
    for (int32_t i = 0; i < kMaxRegions; ++i) out.styles[size_t(i)] = HollowStyle(kRedPen);
    for (int32_t i = 0; i < count; ++i) {
        QX_STRKIT_DrawItem& item = out.items[size_t(i)];
        const QX_STRKIT_DetectAttr& r = records[i];
        CopyName(item.Name, r.Name);
        SetRect(item, r.Left, r.Top, r.Right, r.Bottom);
        item.Enable = 1;
        item.Mode = 3;  // count-down blink
        item.Period = 4;
        item.Counter = 24;
        item.Kind = 2;
    }
    return out;
}

}  // namespace panoctl
