// The live panel's record and talk part: recording one slot or all of them,
// the snapshot, the talk and mute buttons, pausing and the rate display.
// Runs on the window thread; owns the record folder, the two buttons and
// the rate timer's state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "panel/disk_low_notices.h"
#include "panel/panel_site.h"
#include "panel/talk_consent.h"

class CSkinButton;

namespace panoctl {

// Timer of the rate display on the panel's window.
constexpr UINT_PTR kRateTimer = 101;
// Timer that follows running talk, which may end without a click (the
// camera hangs up).
constexpr UINT_PTR kTalkTimer = 103;
constexpr UINT kTalkFollowMs = 500;

// Who starts talk: the user's own button or menu item, or a page's script
// (which first needs the user's yes for the camera).
enum class TalkBy { kUser, kScript };

// Channel states read through the channel manager (false without one).
bool SlotRecording(ChannelManager* channels, int32_t slot);
bool SlotConnected(ChannelManager* channels, int32_t slot);
// The camera address in the URL the slot's session holds (where its stream
// and talk go); empty when it has none.
std::string SlotHost(ChannelManager* channels, int32_t slot);

class RecordTalk {
public:
    explicit RecordTalk(PanelSite* site);
    ~RecordTalk();
    RecordTalk(const RecordTalk&) = delete;
    RecordTalk& operator=(const RecordTalk&) = delete;

    // Skins the talk and mute buttons of the panel's dialog.
    void Attach(HWND dialog);
    // The window's end: the rate timer stopped, the buttons let go.
    void Release();

    // Toggles the recording of slot (mode 3 and above only stops); a slot
    // whose recording resumes after a reconnect starts in the last folder,
    // any other asks the user for the file.
    int32_t Record(int32_t slot, int32_t mode);
    // Starts (1) or stops (0) every slot below count; stopping tells the
    // start to end early, as does the connect-all stop.
    int32_t RecordAll(int32_t mode, int32_t start, int32_t count,
                      const std::atomic<bool>& connectAllStopping);
    bool StoppingAll() const { return stopAllRunning_.load(); }
    void ClearRecStatusIfActive(int32_t slot);
    // The disk-low notice of slot: due once until a recording of slot
    // starts or the user picks a file for one. Any thread.
    bool DiskLowNoticeDue(int32_t slot) { return diskLow_.Due(slot); }
    void OnRecordStarted(int32_t slot) { diskLow_.Rearm(slot); }

    int32_t Snap(uint8_t* buffer, int32_t* size);
    // Starts or stops talk of the active slot. Stopping never asks.
    int32_t ToggleTalk(TalkBy by);
    // True while talk that this panel started runs on any slot.
    bool Talking() const { return talkingSlots_ != 0; }
    // The talk timer's tick: slots whose talk ended drop out; false (and the
    // timer stopped) once none talks.
    bool OnTalkTick();
    int32_t ToggleMute();
    // The start-up look: the active slot muted, "Rec" when it records.
    void RefreshIndicators();
    int32_t PauseVideo(int32_t tag);
    int32_t PauseAudio(int32_t tag);
    int32_t ToggleRateDisplay();
    bool RateShown() const { return rateTimer_; }
    void OnRateTick();

private:
    int32_t ChooseRecordPath(const std::string& name, std::string* path);
    int32_t StartRecord(int32_t slot, const std::string& path, int32_t mode);
    // 0 when the user agrees to talk with slot's camera (asked once per
    // camera), else why not.
    int32_t ScriptTalkAllowed(int32_t slot);
    int32_t StartTalk(int32_t slot);
    int32_t StopTalk(int32_t slot);
    void MarkTalking(int32_t slot, bool talking);
    // Both managers exist (the panel's window lives).
    bool Ready() const;

    PanelSite* site_;
    std::string recordPath_, recordFolder_;
    std::atomic<bool> stopAllRunning_{false};
    bool rateTimer_ = false;
    TalkConsent consent_;
    DiskLowNotices diskLow_;
    uint32_t talkingSlots_ = 0;  // bit n: slot n talks
    bool talkTimer_ = false;
    std::unique_ptr<CSkinButton> mute_, talk_;
};

}  // namespace panoctl
