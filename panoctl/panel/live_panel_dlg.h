// The live panel: the child dialog that fills the control and does all of
// its live-view work. The control only forwards its automation methods
// here; every operation runs on the host's user-interface thread and
// answers 0 for success unless its comment says otherwise. The dialog keeps
// the window, the channels and their supervision, and routes messages and
// calls to its three parts: the view (layout, panes, status texts), the
// set-up page and the record and talk buttons.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "detect/alarm_display.h"
#include "detect/detection_events.h"
#include "detect/setup_records.h"
#include "panel/panel_log.h"
#include "panel/panel_site.h"
#include "panel/panel_view.h"
#include "panel/record_talk.h"
#include "panel/setup_page.h"
#include "qx_strkit.h"
#include "reconnect/reconnect_supervisor.h"
#include "upload/algo_sender.h"
#include "videoarea/video_area_wnd.h"
#include "widgets/bitmap_slider.h"
#include "winframe/dialog.h"

namespace panoctl {

// Dialog template of the panel inside the control's module.
constexpr UINT kLivePanelTemplate = 206;

// Detection diagnostics and refused uploads, emptied by every panel.
constexpr char kPanelLogPath[] = "C:\\panoview.log";

// The window thread's waits for its workers dispatch its messages.
PumpFn PanelPump();

class ConfigWrapper;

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

class CLivePanelDlg : public wf::Dialog, private videoarea::VideoAreaOwner, private PanelSite {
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

    // Talk of the active slot: the user's own button and menu item, and a
    // page's script, whose talk starts only after the user agreed for the
    // camera. While talk runs the talk button shows, hidden or not.
    int32_t ToggleTalk();
    int32_t ToggleTalkForScript();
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
    int32_t SetStatusText(int32_t slot, const char* text) override;
    int32_t SetPaneStatus(int32_t channel, const char* text);
    // Slot of the active pane; -1 without panes.
    int32_t GetActiveChannel() const override;

    // Set-up pages 1..7 under the video (0 hides them); *height gets the
    // page's height in pixels.
    int32_t ShowSetupPage(int32_t kind, int32_t* height);
    // open 1 asks the camera for the page's settings, 0 leaves drawing.
    int32_t RequestSetup(int32_t open);
    // The camera's answer to a set-up request: the page's controls and the
    // regions drawn on the video.
    int32_t OnPictureAttrs(int32_t count, int32_t channel);
    // Check box 239 + r of region r.
    void OnRegionCheck(UINT id);
    // The Apply button: the page's settings to the camera.
    int32_t ApplySetup();
    // The draw callback's moved region: 0, or 0xA1888002 for an unknown name.
    int32_t UpdateRegionRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             const char* name);
    const SetupRecords& Setup() const { return setup_.Records(); }
    bool RegionDrawing() const { return setup_.Drawing(); }
    // Alarm display mask bits (faces 2, targets 3, ...).
    void ToggleAlarmDisplay(int32_t bit);
    bool IsAlarmDisplayOn(int32_t bit) const;

    // The algorithm-enable upload, only to the camera of the stream URL; a
    // module file only after the user agreed in a message box (window
    // thread). Refusals go to the log.
    UploadResult UploadAlgoChoice(const std::string& deviceIp, const AlgoChoice& choice,
                                  const std::string& modulePath);
    // Tests: the reconnect pace and the upload's port and pause; set before
    // Create.
    void SetReconnectTiming(const ReconnectTiming& timing) { timing_ = timing; }
    void SetUploadSettings(const UploadSettings& settings);
    // Tests: sees every list handed to the overlay (slot, list, items,
    // count), on the thread that hands it; set before Create.
    using OverlayTap = std::function<void(int32_t, int32_t, const void*, int32_t)>;
    void SetOverlayTap(OverlayTap tap) { tap_ = std::move(tap); }
    // Tests: sees every alarm line shown (text) or removed (nullptr) on the
    // video, on the thread that does it; set before Create.
    using AlarmTextTap = std::function<void(int32_t slot, int32_t event, const char* text)>;
    void SetAlarmTextTap(AlarmTextTap tap) { alarmTap_ = std::move(tap); }
    // Tests: the "Scene Changed" timer's period (a tick a second otherwise).
    void SetSceneTimerPeriod(uint32_t ms) { sceneTimerMs_ = ms; }
    // Tests: every connect request, outcome and connected-word change of
    // every slot, on the thread that makes it; set before Create.
    void SetSlotTrace(SlotTraceFn trace) { slotTrace_ = std::move(trace); }

    // The streaming events of a slot as the channel manager routes them, on
    // the library's threads in the handle's turn of events (no lock held):
    // the connection events go to the supervisor, the detection events to
    // the alarm display; both only change words and post to the window
    // thread.
    int32_t OnStreamEvent(int32_t channel, int32_t event, void* data, int32_t length);
    // The pane manager, for the set-up pages and tests; null without panel.
    videoarea::CPaneManager* Panes() const override { return panes_.get(); }
    ChannelManager* Channels() const override { return channels_.get(); }
    int32_t GetConnected(int32_t slot) const override;
    int32_t GetResumeWord(int32_t slot) const;
    // Supervisor and connect-all threads still running.
    int32_t LiveWorkers() const { return supervisor_ ? supervisor_->LiveThreads() : 0; }
    // Handles what other threads posted for the window thread (texts,
    // captions, notices); runs on the window thread only.
    void FlushPosted();
    bool Closing() const { return closing_.load(); }

protected:
    bool OnInitDialog() override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool PreTranslateMessage(MSG* msg) override;

private:
    // Work for the window thread from other threads: a status slot's text,
    // a pane caption, or a notice box.
    struct PostedWork {
        enum Kind { kStatus, kCaption, kNotice } kind;
        int32_t index;
        std::string text, caption;
    };

    static int QX_STDCALL EventThunk(int32_t slot, int32_t event, void* data, int32_t length,
                                     void* user);
    static int QX_STDCALL DrawThunk(int32_t channel, QX_STRKIT_Rect rect, QX_STRKIT_DrawItem* item,
                                    void* user);
    static void NoticeThunk(int32_t slot, const char* text, const char* caption, void* user);
    // Notices of the supervisor and the detection side: queued, and the
    // window thread woken by a posted message.
    class NoticePoster : public PanelPoster {
    public:
        explicit NoticePoster(CLivePanelDlg* panel) : panel_(panel) {}
        void Post(PanelNotice notice) override;

    private:
        CLivePanelDlg* panel_;
    };
    // The overlay calls of the detection side, through the channel manager.
    class PanelOverlay : public OverlaySink {
    public:
        explicit PanelOverlay(CLivePanelDlg* panel) : panel_(panel) {}
        int32_t InputDrawData(int32_t slot, const void* items, int32_t count,
                              int32_t list) override;
        int32_t ShowAlarmOsd(int32_t slot, int32_t event, const char* text) override;

    private:
        CLivePanelDlg* panel_;
    };

    // VideoAreaOwner.
    int32_t BuildContextMenu(HMENU menu) override;
    bool OnContextCommand(UINT command) override;
    void OnPaneSelected() override {}
    void OnPaneDoubleClick() override {}

    // PanelSite.
    HWND PanelWindow() const override { return hwnd_; }
    bool Initialised() const override { return initialised_.load(); }
    bool ResumingRecord(int32_t slot) const override;
    void Log(const std::string& line) override { WriteLog(line); }

    bool OnUiThread() const;
    void Post(PostedWork work);
    // A status word of a slot: its pane caption on a multi-pane device,
    // else status slot 0 when it is the active channel.
    void ShowStatusWord(int32_t slot, const char* text);
    int32_t Resolve(int32_t channel) const;
    void LayoutArea();
    // The area and the panes again for a new size.
    void Relayout();
    void OnDestroyPanel();
    void StopWorkers();
    void StartSupervision();
    void AllowUploadTo(int32_t slot);
    void FlushNotices();
    void HandleNotice(PanelNotice& notice);
    void OnConnectResult(int32_t slot, bool connected);
    void OnChannelDisconnected(int32_t slot, int32_t generation);
    void OnSceneTimer();
    void WriteLog(const std::string& line);

    CLivePanelHost* host_;
    DWORD uiThread_ = 0;
    std::atomic<bool> initialised_{false};
    std::atomic<bool> closing_{false};
    std::mutex panelLock_;
    int32_t maxChannels_ = 1;
    std::atomic<bool> connectAllStopping_{false};
    std::array<std::atomic<int32_t>, 16> urlSet_{};
    // Connection supervision: the streaming side seen through the channel
    // manager, one supervisor thread per slot.
    ReconnectTiming timing_;
    std::unique_ptr<ChannelPort> port_;
    std::unique_ptr<ReconnectSupervisor> supervisor_;
    NoticePoster poster_{this};
    PanelOverlay overlay_{this};
    std::deque<PanelNotice> notices_;  // guarded by postedLock_
    OverlayTap tap_;
    AlarmTextTap alarmTap_;
    uint32_t sceneTimerMs_ = kSceneTimerMs;
    SlotTraceFn slotTrace_;
    // Detection: alarms on the raising threads, set-up on the window thread.
    AlarmDisplay alarm_{&poster_};
    DetectionEvents detection_{&alarm_, &poster_, &overlay_,
                               [this](const std::string& line) { WriteLog(line); }};
    PanelLog log_;
    AlgoUploader uploader_;
    std::mutex postedLock_;
    std::vector<PostedWork> posted_;
    std::unique_ptr<ConfigWrapper> config_;
    std::unique_ptr<videoarea::CPaneManager> panes_;
    std::unique_ptr<ChannelManager> channels_;
    // The parts, gone before the managers they use.
    PanelView view_{this};
    SetupPage setup_{this, &alarm_, &overlay_};
    RecordTalk recorder_{this};
};

}  // namespace panoctl
