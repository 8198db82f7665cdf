// Alarm display: which detection results are shown (the mask the set-up
// pages toggle), the alarm names as OSD lines, and the "Scene Changed"
// line's timer.
//
// Alarms arrive on the streaming library's threads; the timer belongs to
// the window thread, so an alarm only posts a timer request and the window
// thread starts the timer or restarts its count.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "reconnect/panel_notice.h"

namespace panoctl {

constexpr int32_t kSceneChanged = 513;
constexpr uint32_t kSceneTimerId = 102;
constexpr uint32_t kSceneTimerMs = 1000;
constexpr int32_t kSceneTicks = 10;

// The name of an alarm type as the camera's page shows it ("" when unknown).
const char* AlarmName(int32_t type);

// What to do with an alarm's OSD line.
struct OsdChange {
    bool change = false;
    const char* text = nullptr;  // nullptr removes the line
    bool sceneTimer = false;     // then RequestSceneTimer(), once the line is shown
};

struct SceneTick {
    bool kill = false;        // kill timer 102
    bool clearScene = false;  // remove the event-16 line
};

class AlarmDisplay {
public:
    explicit AlarmDisplay(PanelPoster* poster) : poster_(poster) {}

    // Bits: 0 motion, 1 occlusion, 2 faces, 3 targets and analysis alarms.
    void Toggle(int32_t bit);
    bool IsOn(int32_t bit) const;
    // Whether the mask lets event 12..18 be shown.
    bool Wants(int32_t event) const;

    // Streaming thread: the OSD change for an alarm record of event 14, 15
    // or 16 (words: [0] type, [3] state 1 raised / 2 cleared).
    OsdChange OnAlarm(int32_t event, const int32_t* record);
    // Streaming thread: asks the window thread to start timer 102 or to
    // restart its count.
    void RequestSceneTimer();

    // Window thread: a posted kSceneTimer request. The count starts again;
    // when timer 102 is not running, start() starts it, and a timer that
    // could not be started is not running (the next alarm tries again)
    // rather than a line that no tick will ever remove.
    void OnSceneTimerRequest(const std::function<bool()>& start);
    // Window thread: one tick of timer 102.
    SceneTick OnSceneTimerTick();
    bool SceneTimerRunning() const { return sceneRunning_; }

private:
    int32_t KindIndex(int32_t event) const;

    PanelPoster* poster_;
    std::atomic<uint32_t> mask_{0};
    std::mutex lock_;
    int32_t lastType_[3] = {-1, -1, -1};  // events 14, 15, 16 and others
    // Window thread only.
    bool sceneRunning_ = false;
    int32_t sceneTicks_ = 0;
};

}  // namespace panoctl
