// The detection set-up page's records: read from the camera, drawn as
// regions, moved with the mouse, sent back by Apply.
//
// The video-cut page shows its region relative to the current cut; the
// rectangle a user moves stays relative here and the origin is added once,
// to the copy that goes to the camera, so an unmoved region goes back as it
// came and a second Apply sends the same cut as the first.
#pragma once

#include <array>
#include <cstdint>

#include "detect/region_items.h"
#include "qx_strkit.h"

namespace panoctl {

constexpr int32_t kPanelErrNoRecord = int32_t(0xA1888002);

using SetupArray = std::array<QX_STRKIT_DetectAttr, kMaxRegions>;

class SetupRecords {
public:
    // The camera's answer for page `kind`: keeps the records and returns
    // the region items to draw on list 1 (records named "1".."4" with a
    // non-empty rectangle only).
    RegionItems Load(int32_t kind, const QX_STRKIT_DetectAttr* records, int32_t count);
    // The draw callback's moved rectangle for the record of that name:
    // 0, or kPanelErrNoRecord.
    int32_t UpdateRegionRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             const char* name);
    // A region's check box and sliders as Apply reads them.
    void SetChoice(int32_t region, bool checked, int32_t sensitivity, int32_t threshold);
    void SetEnable(int32_t region, bool checked);
    // The picture page's value of setting `region` (brightness, contrast,
    // hue, saturation), kept in its record's Sensitivity word.
    void SetValue(int32_t region, int32_t value);
    // What Apply sends: a copy, with the video-cut origin added to a moved
    // cut rectangle.
    SetupArray ForApply() const;
    const SetupArray& Records() const { return records_; }
    int32_t Kind() const { return kind_; }
    void Clear();

private:
    int32_t kind_ = 0;
    SetupArray records_{};
    QX_STRKIT_Rect origin_{};    // the cut as last read (video-cut page)
    QX_STRKIT_Rect relative_{};  // the cut region as drawn and moved
    bool cutMoved_ = false;
};

// The items of a motion (12) or occlusion (13) alarm: up to four regions
// blinking red on list 2. Empty with a count above four.
RegionItems BuildAlarmRegions(const QX_STRKIT_DetectAttr* records, int32_t count);

}  // namespace panoctl
