/*
 * Routes each detection event that the display mask admits. Region alarms are copied and posted to
 * the window thread, which hands them back through DrawRegions. Target and face blocks are parsed
 * and drawn on the raising thread, and alarm records become OSD line changes. Oversized counts go
 * to the optional log function and are answered with kPanelErrCount. The exception is region
 * events, which OnEvent always answers with 0 because the refusal happens on the window thread.
 */
#include "detect/detection_events.h"

#include <cstdio>
#include <memory>

#include "detect/detection_parse.h"
#include "detect/setup_records.h"
#include "qx_strkit.h"

namespace panoctl {

// With no log function nothing is formatted. snprintf cuts a line at 159 characters.
void DetectionEvents::Log(const char* format, int32_t a, int32_t b) {
    if (!log_) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a, b);
    log_(line);
}

int32_t DetectionEvents::OnEvent(int32_t slot, int32_t event, const void* data, int32_t length,
                                 size_t blockBytes) {
    // A missing display or a masked-off event returns 0 before any data is read.
    if (display_ == nullptr || !display_->Wants(event)) return 0;
    switch (event) {
        case QX_STRKIT_EVENT_MD_ALARM:
        case QX_STRKIT_EVENT_OD_ALARM:
            return OnRegions(slot, data, length);
        case QX_STRKIT_EVENT_PEA_TARGETS:
            return OnTargets(slot, data, blockBytes);
        case QX_STRKIT_EVENT_VFD_FACES:
            return OnFaces(slot, data, blockBytes);
        default: {
            const OsdChange change = display_->OnAlarm(event, static_cast<const int32_t*>(data));
            // OSD lines are always shown on slot 0, whatever slot the event came from.
            if (change.change && overlay_ != nullptr) overlay_->ShowAlarmOsd(0, event, change.text);
            // The line is up before its timer can count.
            if (change.sceneTimer) display_->RequestSceneTimer();
            return 0;
        }
    }
}

int32_t DetectionEvents::OnRegions(int32_t slot, const void* data, int32_t count) {
    std::unique_ptr<RegionItems> regions;
    if (count > kMaxRegions) {
        // Nothing of it is kept; the window thread logs and refuses it again.
        Log("QX_MFD_UpdateMDData ERR! s32DataNum = %d > MAX_DETECTION_NUMBER \r\n", count, 0);
    } else {
        regions = std::make_unique<RegionItems>(
            BuildAlarmRegions(static_cast<const QX_STRKIT_DetectAttr*>(data), count));
    }
    // The notice carries the count even when no copy was built, so a count of 6 posts (slot, 6,
    // null). The unique_ptr hands ownership of any copy to the notice.
    if (poster_ != nullptr)
        poster_->Post(PanelNotice{NoticeKind::kDetectionResult, slot, count, std::move(regions)});
    return 0;
}

// A count above four is refused. Any other count that is not four is logged but still drawn, using
// the copy's own count and list. A null copy draws nothing and returns 0.
int32_t DetectionEvents::DrawRegions(int32_t slot, int32_t count, RegionItems* regions) {
    if (count > kMaxRegions) {
        Log("QX_MFD_DrawMDData(Channel=%d) ERR! s32DataNum = %d > MAX_DETECTION_NUMBER \r\n", slot,
            count);
        return kPanelErrCount;
    }
    if (count != kMaxRegions)
        Log("@QX_MFD_DrawMDData(Channel=%d)  s32DataNum != 4! s32DataNum = %d \r\n", slot, count);
    if (overlay_ == nullptr || regions == nullptr) return 0;
    return overlay_->InputDrawData(slot, regions->Bind(), regions->count, regions->list);
}

int32_t DetectionEvents::OnTargets(int32_t slot, const void* data, size_t bytes) {
    const auto* block = static_cast<const uint8_t*>(data);
    // Only the count word is read here, so an oversized block is refused before any record is
    // parsed. A count of 0 or below passes, yields no targets and returns 0.
    const int32_t count = ResultCount(block, bytes);
    if (count > kMaxTargets) {
        Log("QX_MFD_DrawMDData(Channel=%d) ERR! s32DataNum = %d > IMP_MAX_TGT_CNT \r\n", slot,
            count);
        return kPanelErrCount;
    }
    TargetItems items = BuildTargetItems(ParseTargets(block, bytes));
    if (overlay_ == nullptr || items.items.empty()) return 0;
    // Bind points the items at items.style just before the call, while items is still alive.
    return overlay_->InputDrawData(slot, items.Bind(), int32_t(items.items.size()),
                                   QX_STRKIT_DRAW_TARGETS);
}

int32_t DetectionEvents::OnFaces(int32_t slot, const void* data, size_t bytes) {
    const auto* block = static_cast<const uint8_t*>(data);
    // Same path as OnTargets with the face limit of 50. Invalid face boxes still occupy a zeroed
    // item.
    const int32_t count = ResultCount(block, bytes);
    if (count > kMaxFaces) {
        Log("QX_MFD_DrawMDData(Channel=%d) ERR! s32DataNum = %d > IMP_MAX_FACE_CNT \r\n", slot,
            count);
        return kPanelErrCount;
    }
    FaceItems items = BuildFaceItems(ParseFaces(block, bytes));
    if (overlay_ == nullptr || items.items.empty()) return 0;
    return overlay_->InputDrawData(slot, items.Bind(), int32_t(items.items.size()),
                                   QX_STRKIT_DRAW_FACES);
}

}  // namespace panoctl
