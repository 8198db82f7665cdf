// The live panel: the child dialog that fills the control and does all of
// its live-view work (channels, panes, recording, talk, set-up pages). The
// control only forwards its automation methods here; every operation runs
// on the host's user-interface thread and answers 0 for success unless its
// comment says otherwise.
#pragma once

#include <cstdint>

#include "winframe/dialog.h"

namespace panoctl {

// Dialog template of the panel inside the control's module.
constexpr UINT kLivePanelTemplate = 206;

// Codes the panel answers with besides 0 and the channel manager's own.
constexpr int32_t kPanelErrNoPanel = -1;
constexpr int32_t kPanelErrTooLong = int32_t(0xA1888010);
constexpr int32_t kPanelErrNotConnected = int32_t(0xA1888011);
constexpr int32_t kPanelErrTimerSet = int32_t(0xA1888019);
constexpr int32_t kPanelErrTimerKill = int32_t(0xA1888020);

// What the panel asks of the control that owns it.
class CLivePanelHost {
public:
    // Esc, the leave button or a lost focus ended full screen.
    virtual void OnPanelLeaveFullScreen() = 0;
    // The context menu's capture command: the control's snapshot.
    virtual void OnPanelSnapshot() = 0;

protected:
    ~CLivePanelHost() = default;
};

class CLivePanelDlg : public wf::Dialog {
public:
    explicit CLivePanelDlg(CLivePanelHost* host);
    ~CLivePanelDlg() override;

    // Creates the panel window as a child of the control. False leaves the
    // control without a panel; every operation below then answers as a
    // panel that does not exist. Destroying the window (the control's
    // WM_DESTROY) first marks the panel closing, stops and joins its
    // workers, and only then frees the channel manager and the panes.
    bool Create(HWND parent);

    // Stream addresses: url with port (0 or below: 80) and channel path;
    // channel -1 sets every slot below the maximum count.
    int32_t SetUrl(const char* url, int32_t port, int32_t channel);

    // Connection of one slot (-1 = active) and the connect-all worker
    // (start 1 starts it, 0 stops it and disconnects every slot).
    int32_t Connect(int32_t channel);
    int32_t Disconnect(int32_t userFlag, int32_t channel);
    int32_t ConnectAll(int32_t start);
    // Session state of a slot (0 stopped .. 4 disconnected); -1 when it
    // cannot be read.
    int32_t GetPlayState(int32_t channel);

    // Recording: Record toggles one slot (userCall 1: asked by the user,
    // who picks the file); RecordAll starts (1) or stops (0) every slot and
    // fails when nothing was started.
    int32_t Record(int32_t mode, int32_t userCall, int32_t channel);
    int32_t RecordAll(int32_t mode, int32_t start);

    // BMP snapshot of the active slot into buffer; *size holds the
    // buffer's capacity on entry and the picture's length on return.
    int32_t Snap(uint8_t* buffer, int32_t* size);

    int32_t ToggleTalk();
    int32_t ToggleMute();
    // 0 resumes, any other value pauses the active slot's video / audio.
    int32_t PauseVideo(int32_t tag);
    int32_t PauseAudio(int32_t tag);
    int32_t ToggleRateDisplay();

    // 1 four panes, 2 nine, 3 sixteen, any other value one pane.
    int32_t ShowLayout(int32_t kind);
    // Stored when 1 <= n <= 16.
    void SetMaxChannels(int32_t n);
    // 1: multi-pane device (status words go to pane captions).
    void SetDevType(int32_t flag);
    // Non-zero hides the talk and mute buttons, 0 shows them.
    void HideCallAndMute(int32_t hide);
    // Size of the video area the page asked for; kept when both are > 0.
    void SetAreaSize(int32_t height, int32_t width);
    void EnterFullScreen();
    // Leaves full screen and tells the host.
    void LeaveFullScreen();

    // Status slots 0..2 under the video, and pane captions.
    int32_t SetStatusText(int32_t slot, const char* text);
    int32_t SetPaneStatus(int32_t channel, const char* text);
    // Slot of the active pane; -1 without panes.
    int32_t GetActiveChannel() const;

    // Set-up pages 1..7 under the video (0 hides them); *height gets the
    // page's height in pixels.
    int32_t ShowSetupPage(int32_t kind, int32_t* height);
    // open 1 asks the camera for the page's settings, 0 leaves drawing.
    int32_t RequestSetup(int32_t open);
    // Alarm display mask bits (faces 2, targets 3, ...).
    void ToggleAlarmDisplay(int32_t bit);
    bool IsAlarmDisplayOn(int32_t bit) const;

private:
    CLivePanelHost* host_;
};

}  // namespace panoctl
