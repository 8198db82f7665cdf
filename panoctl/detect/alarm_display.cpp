/*
 * Decides which detection events the display mask lets through, turns alarm records into OSD line
 * changes, and runs the tick count that removes the Scene Changed line. Streaming threads call
 * Wants and OnAlarm, which share the atomic mask and lastType_ under lock_. When OnAlarm returns
 * sceneTimer, the caller calls RequestSceneTimer, which only posts a notice. The window thread
 * then calls OnSceneTimerRequest, and OnSceneTimerTick once per timer tick. The tick counters are
 * touched only on the window thread.
 */
#include "detect/alarm_display.h"

#include "qx_strkit.h"

namespace panoctl {
namespace {

struct NamedType {
    int32_t type;
    const char* name;
};

// GBK text where the camera's page is not English, as the OSD shows it.
const NamedType kNames[] = {
    {0, "\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD"},                                  // unknown type
    {1, "\xCA\xD3\xC6\xB5\xD0\xC5\xBA\xC5\xD2\xEC\xB3\xA3\xBC\xEC\xB2\xE2"},  // video signal fault
                                                                              // detection
    {257, "\x41\x54\x4D\xD2\xEC\xCE\xEF\xBC\xEC\xB2\xE2"},  // ATM foreign-object detection
    {258, "Object Abandoned"},
    {259, "Object Lost"},
    {260, "\xB7\xC7\xB7\xA8\xCD\xA3\xB3\xB5\xBC\xEC\xB2\xE2"},  // illegal parking detection
    {261, "Perimeter"},
    {262, "Tripwire"},
    {263, "Dual-Tripwire"},
    {264, "\xB7\xC7\xD5\xFD\xB3\xA3\xCB\xD9\xB6\xC8\xBC\xEC\xB2\xE2"},  // abnormal speed detection
    {265, "Loitering"},
    {513, "Scene Changed"},
    {514, "Signal Loss "},
    {515, "Abnormal Video Brightness"},
    {516, "Video Clarity Problem  "},
    {517, "\xCA\xD3\xC6\xB5\xC6\xAB\xC9\xAB"},  // video colour cast
    {518, "Video Noise "},
    {519, "PTZ Control Error"},
    {520, "Video Frozen "},
    {521, "Artificial Tampering "},
    {769, "Face Detect"},
    {8192, "\xBE\xAF\xBD\xE4\xC6\xF4\xB6\xAF"},  // guard on
    {8193, "\xBE\xAF\xBD\xE4\xBD\xE2\xB3\xFD"},  // guard off
    {8194, "\xBE\xAF\xB1\xA8\xC7\xE5\xB3\xFD"},  // alarm cleared
    {12288, "Signal Loss Detection"},
};

}  // namespace

// Linear search in which the first entry with the type wins. An unlisted type such as 7 gives an
// empty string, never null.
const char* AlarmName(int32_t type) {
    for (const NamedType& n : kNames)
        if (n.type == type) return n.name;
    return "";
}

// Bits outside 0..31 are ignored, so the shift never goes past the 32-bit mask. The XOR on the
// atomic is a single atomic operation, so no lock is needed, and toggling bit 2 twice restores the
// mask.
void AlarmDisplay::Toggle(int32_t bit) {
    if (bit >= 0 && bit < 32) mask_ ^= 1u << bit;
}

bool AlarmDisplay::IsOn(int32_t bit) const {
    return bit >= 0 && bit < 32 && (mask_.load() >> bit & 1u) != 0;
}

// Any event not listed is never shown. The analysis alarm shows when either the faces bit or the
// targets bit is on.
bool AlarmDisplay::Wants(int32_t event) const {
    switch (event) {
        case QX_STRKIT_EVENT_MD_ALARM:
            return IsOn(0);
        case QX_STRKIT_EVENT_OD_ALARM:
            return IsOn(1);
        case QX_STRKIT_EVENT_VFD_FACES:
        case QX_STRKIT_EVENT_VFD_ALARM:
            return IsOn(2);
        case QX_STRKIT_EVENT_PEA_TARGETS:
        case QX_STRKIT_EVENT_PEA_ALARM:
            return IsOn(3);
        case QX_STRKIT_EVENT_AVD_ALARM:
            return IsOn(2) || IsOn(3);
        default:
            return false;
    }
}

// Chooses the lastType_ slot: target alarms use 0, face alarms use 1, and every other event uses
// 2. A clear of one kind therefore never removes another kind's line.
int32_t AlarmDisplay::KindIndex(int32_t event) const {
    if (event == QX_STRKIT_EVENT_PEA_ALARM) return 0;
    if (event == QX_STRKIT_EVENT_VFD_ALARM) return 1;
    return 2;
}

OsdChange AlarmDisplay::OnAlarm(int32_t event, const int32_t* record) {
    OsdChange change;
    if (record == nullptr) return change;
    const int32_t type = record[0];
    const int32_t state = record[3];
    const int32_t kind = KindIndex(event);
    std::lock_guard<std::mutex> hold(lock_);
    // A Scene Changed record is not treated as a clear even in state 2: it falls through, redraws
    // its line and asks for the timer again. Only the tick count removes that line.
    if (state == 2 && type != kSceneChanged) {
        if (type == lastType_[kind]) change.change = true;  // text stays nullptr: clear
        return change;
    }
    // States other than 1 and 2 change nothing.
    if (state != 1 && state != 2) return change;
    change.change = true;
    change.text = AlarmName(type);
    lastType_[kind] = type;
    // Only a kind-2 Scene Changed record asks for the timer. For example, a kind-2 record with
    // type 513 and state 1 gives the text "Scene Changed" and sceneTimer true.
    change.sceneTimer = kind == 2 && type == kSceneChanged;
    return change;
}

// Without a poster no request is made, and this thread never touches the timer itself.
void AlarmDisplay::RequestSceneTimer() {
    if (poster_ != nullptr) poster_->Post(PanelNotice{NoticeKind::kSceneTimer, 0, 0, nullptr});
}

// Every request resets the count, so each new Scene Changed alarm gives the line ten more ticks.
// start() is called only while the timer is not running.
void AlarmDisplay::OnSceneTimerRequest(const std::function<bool()>& start) {
    sceneTicks_ = 0;
    if (!sceneRunning_) sceneRunning_ = start();
}

// Ticks 1 to 10 after the last request return nothing; tick 11 resets the state and asks for the
// kill. The line is cleared only if the last kind-2 type is still Scene Changed, which is read
// under lock_ because streaming threads write it.
SceneTick AlarmDisplay::OnSceneTimerTick() {
    SceneTick tick;
    if (!sceneRunning_ || ++sceneTicks_ <= kSceneTicks) return tick;
    sceneTicks_ = 0;
    sceneRunning_ = false;
    tick.kill = true;
    std::lock_guard<std::mutex> hold(lock_);
    tick.clearScene = lastType_[2] == kSceneChanged;
    return tick;
}

}  // namespace panoctl
