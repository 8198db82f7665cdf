// The live panel's side of the connection supervisor and the detection
// events: notices queued by other threads and acted on by the window thread,
// the overlay calls, the "Scene Changed" timer, and the algorithm upload.
#include "channels/channel_manager.h"
#include "panel/live_panel_dlg.h"
#include "panel/panel_messages.h"
#include "reconnect/channel_manager_port.h"
#include "videoarea/pane_manager.h"
#include "winframe/app.h"
#include "winframe/prompts.h"

namespace panoctl {
namespace {

constexpr UINT_PTR kSceneTimer = kSceneTimerId;

const char* StatusWord(int32_t word) {
    switch (static_cast<StatusText>(word)) {
        case StatusText::kConnecting:
            return "connecting";
        case StatusText::kConnected:
            return "connected";
        default:
            return "disconnect";
    }
}

}  // namespace

PumpFn PanelPump() {
    return [] { wf::PumpPending(); };
}

void CLivePanelDlg::StartSupervision() {
    // Resuming a recording needs the record folder and the dialog's state:
    // the supervisor thread only asks the window thread for it.
    HWND window = hwnd_;
    port_ = std::make_unique<ChannelManagerPort>(channels_.get(), [window](int32_t slot) {
        ::PostMessageA(window, WM_PANEL_RESUME_RECORD, static_cast<WPARAM>(slot), 0);
    });
    supervisor_ = std::make_unique<ReconnectSupervisor>(port_.get(), &poster_, timing_);
    if (slotTrace_) supervisor_->SetTrace(slotTrace_);
    supervisor_->SetSlotCount(maxChannels_);
}

int32_t CLivePanelDlg::GetConnected(int32_t slot) const {
    return supervisor_ ? supervisor_->GetConnected(slot) : 0;
}

int32_t CLivePanelDlg::GetResumeWord(int32_t slot) const {
    return supervisor_ ? supervisor_->GetResumeWord(slot) : 0;
}

// ---- notices -----------------------------------------------------------------

void CLivePanelDlg::NoticePoster::Post(PanelNotice notice) {
    {
        std::lock_guard<std::mutex> hold(panel_->postedLock_);
        if (panel_->closing_) return;
        panel_->notices_.push_back(std::move(notice));
    }
    if (panel_->hwnd_ != nullptr) ::PostMessageA(panel_->hwnd_, WM_PANEL_NOTICE, 0, 0);
}

void CLivePanelDlg::FlushNotices() {
    std::deque<PanelNotice> notices;
    {
        std::lock_guard<std::mutex> hold(postedLock_);
        notices.swap(notices_);
    }
    for (PanelNotice& notice : notices) {
        if (closing_) return;
        HandleNotice(notice);
    }
}

void CLivePanelDlg::HandleNotice(PanelNotice& notice) {
    const int32_t slot = notice.slot;
    switch (notice.kind) {
        case NoticeKind::kStatus:
            ShowStatusWord(slot, StatusWord(notice.a));
            break;
        case NoticeKind::kConnectResult:
            OnConnectResult(slot, notice.a == 1);
            break;
        case NoticeKind::kChannelDisconnected:
            OnChannelDisconnected(slot, notice.a);
            break;
        case NoticeKind::kPictureAttrs:
            OnPictureAttrs(notice.a, slot);
            break;
        case NoticeKind::kDetectionResult:
            detection_.DrawRegions(slot, notice.a, notice.regions.get());
            break;
        case NoticeKind::kPaneDrawBegin:
            setup_.OnPaneDraw(videoarea::WM_PANE_DRAW_BEGIN, 0, 0);
            break;
        case NoticeKind::kSetupRequest:
            if (setup_.RequestPending() && slot == GetActiveChannel()) RequestSetup(1);
            break;
        case NoticeKind::kSceneTimer:
            // SetTimer belongs to the window's own thread.
            alarm_.OnSceneTimerRequest(
                [this] { return ::SetTimer(hwnd_, kSceneTimer, sceneTimerMs_, nullptr) != 0; });
            break;
    }
}

void CLivePanelDlg::OnConnectResult(int32_t slot, bool connected) {
    if (view_.MultiPane()) {
        SetPaneStatus(slot, connected ? "" : "disconnect");
    } else if (slot == GetActiveChannel()) {
        SetStatusText(0, connected ? "connected" : "disconnected");
    }
}

// A notice that a newer connect overtook (a reconnect brought the stream up
// before this thread came to it) speaks of a stream already replaced:
// acting on it would stop the new stream's recording and mark a playing
// slot not connected.
void CLivePanelDlg::OnChannelDisconnected(int32_t slot, int32_t generation) {
    if (slot < 0 || slot >= kChannelSlots || !supervisor_) return;
    if (!supervisor_->IsCurrent(slot, generation)) return;
    Record(4, 0, slot);
    if (SlotConnected(channels_.get(), slot)) {
        recorder_.ClearRecStatusIfActive(slot);
        if (recorder_.RateShown()) ToggleRateDisplay();
        supervisor_->ClearConnected(slot, generation);
    }
    ShowStatusWord(slot, "disconnect");
}

void CLivePanelDlg::OnSceneTimer() {
    const SceneTick tick = alarm_.OnSceneTimerTick();
    if (tick.kill) ::KillTimer(hwnd_, kSceneTimer);
    if (tick.clearScene) overlay_.ShowAlarmOsd(0, QX_STRKIT_EVENT_AVD_ALARM, nullptr);
}

// ---- overlay -----------------------------------------------------------------

int32_t CLivePanelDlg::PanelOverlay::InputDrawData(int32_t slot, const void* items, int32_t count,
                                                   int32_t list) {
    if (panel_->tap_) panel_->tap_(slot, list, items, count);
    ChannelManager* channels = panel_->channels_.get();
    return channels != nullptr ? channels->InputDrawData(slot, items, count, list) : 0;
}

int32_t CLivePanelDlg::PanelOverlay::ShowAlarmOsd(int32_t slot, int32_t event, const char* text) {
    if (panel_->alarmTap_) panel_->alarmTap_(slot, event, text);
    ChannelManager* channels = panel_->channels_.get();
    return channels != nullptr ? channels->ShowAlarmOsd(slot, event, text) : 0;
}

void CLivePanelDlg::WriteLog(const std::string& line) {
    log_.WriteLine(line);
}

// ---- algorithm upload ----------------------------------------------------------

// A module file goes only when the user says so; every refusal is logged
// (the page itself learns nothing).
UploadResult CLivePanelDlg::UploadAlgoChoice(const std::string& deviceIp, const AlgoChoice& choice,
                                             const std::string& modulePath) {
    const UploadResult result = uploader_.Send(deviceIp, choice, modulePath, kAlgoFlagsFile);
    const std::string refusal = UploadRefusalLine(result, deviceIp, modulePath);
    if (!refusal.empty()) WriteLog(refusal);
    return result;
}

// The box is modal: a page's script may call again meanwhile, so the
// uploader keeps one way to ask for its whole life.
void CLivePanelDlg::SetUploadSettings(const UploadSettings& settings) {
    uploader_ = AlgoUploader(settings);
    uploader_.SetConsent([this](const std::string& path, const std::string& camera) {
        return wf::ShowMessage(hwnd_, ModuleConsentQuestion(path, camera),
                               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2,
                               kModuleConsentCaption) == IDYES;
    });
}

}  // namespace panoctl
