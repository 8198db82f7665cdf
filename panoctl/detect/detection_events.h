// Events 12 to 18 on the streaming library's raising thread: alarm regions
// are built per event and posted to the window thread as an owned copy;
// targets and faces are built per event and drawn at once; alarm names
// become OSD lines. Nothing is stored between events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "detect/alarm_display.h"
#include "reconnect/panel_notice.h"

namespace panoctl {

// The overlay calls of the channel manager (InputDrawData, ShowAlarmOsd).
class OverlaySink {
public:
    virtual ~OverlaySink() = default;
    virtual int32_t InputDrawData(int32_t slot, const void* items, int32_t count, int32_t list) = 0;
    virtual int32_t ShowAlarmOsd(int32_t slot, int32_t event, const char* text) = 0;
};

using DiagnosticLogFn = std::function<void(const std::string& line)>;

class DetectionEvents {
public:
    DetectionEvents(AlarmDisplay* display, PanelPoster* poster, OverlaySink* overlay,
                    DiagnosticLogFn log = nullptr)
        : display_(display), poster_(poster), overlay_(overlay), log_(std::move(log)) {}

    // data/length as the event brings them: records and their count for 12
    // and 13, a result block of kTargetBlockBytes / kFaceBlockBytes for 17
    // and 18 (blockBytes), an alarm record for 14-16. 0 or kPanelErrCount.
    int32_t OnEvent(int32_t slot, int32_t event, const void* data, int32_t length,
                    size_t blockBytes);

    // Window thread, for a kDetectionResult notice: draws the posted copy
    // of count regions (none is posted for more than the overlay holds:
    // that count is only logged and refused with kPanelErrCount).
    int32_t DrawRegions(int32_t slot, int32_t count, RegionItems* regions);

private:
    int32_t OnRegions(int32_t slot, const void* data, int32_t count);
    int32_t OnTargets(int32_t slot, const void* data, size_t bytes);
    int32_t OnFaces(int32_t slot, const void* data, size_t bytes);
    void Log(const char* format, int32_t a, int32_t b);

    AlarmDisplay* display_;
    PanelPoster* poster_;
    OverlaySink* overlay_;
    DiagnosticLogFn log_;
};

}  // namespace panoctl
