// The live panel's life: creation, its messages, work posted by other
// threads, and an orderly end (workers stopped and joined before the
// managers they use go away).
#include "panel/live_panel_dlg.h"

#include <process.h>

#include "channels/channel_manager.h"
#include "config/config_wrapper.h"
#include "panel/pane_manager.h"
#include "panel/panel_messages.h"
#include "panel/panel_resource.h"
#include "panel/skin_buttons.h"
#include "winframe/app.h"
#include "winframe/prompts.h"

namespace panoctl {

constexpr UINT_PTR kRateTimer = 101;
constexpr UINT_PTR kSetupTimer = 102;

CLivePanelDlg::CLivePanelDlg(CLivePanelHost* host) : wf::Dialog(kLivePanelTemplate), host_(host) {
    connectAllStop_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CLivePanelDlg::~CLivePanelDlg() {
    if (hwnd_ != nullptr && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    StopWorkers();
    if (connectAllStop_ != nullptr) ::CloseHandle(connectAllStop_);
}

bool CLivePanelDlg::Create(HWND parent) {
    uiThread_ = ::GetCurrentThreadId();
    return CreateModeless(parent);
}

bool CLivePanelDlg::OnUiThread() const {
    return ::GetCurrentThreadId() == uiThread_;
}

bool CLivePanelDlg::OnInitDialog() {
    uiThread_ = ::GetCurrentThreadId();
    initialised_ = true;
    closing_ = false;
    areaBackground_.LoadResource(IDB_AREA_BACKGROUND);
    separator_.LoadResource(IDB_SEPARATOR);
    statusBar_.LoadResource(IDB_STATUS_BAR);
    config_ = std::make_unique<ConfigWrapper>();
    panes_ = std::make_unique<CPaneManager>();
    channels_ = std::make_unique<ChannelManager>(config_.get());
    channels_->SetDrawCallBack(&CLivePanelDlg::DrawThunk, this);
    channels_->SetEventCallBack(&CLivePanelDlg::EventThunk, this);
    channels_->SetNoticeCallBack(&CLivePanelDlg::NoticeThunk, this);
    area_.SubclassDlgItem(IDC_VIDEO_AREA, hwnd_);
    area_.SetOwner(this);
    SkinControls();
    statusTexts_[0] = "Ready";
    LayoutArea();
    ApplyConfiguredLayout();
    RefreshIndicators();
    return false;
}

void CLivePanelDlg::SkinControls() {
    apply_.reset(MakeSkinButton(IDC_APPLY, hwnd_, "Apply"));
    mute_.reset(MakeImageButton(IDC_MUTE, hwnd_, IDB_MUTED, IDB_MUTED_DOWN));
    talk_.reset(MakeImageButton(IDC_TALK, hwnd_, IDB_TALK, IDB_TALK_DOWN));
    leave_.reset(MakeImageButton(IDC_LEAVE_FULL_SCREEN, hwnd_, IDB_LEAVE, IDB_LEAVE_DOWN));
}

void CLivePanelDlg::ApplyConfiguredLayout() {
    int32_t kind = 0;
    if (devType_ == 1) {
        int32_t count = 0;
        ChannelRecord* table = nullptr;
        if (channels_->LoadLayout(&kind) != 0 || kind > 3 || kind < 0) kind = 0;
        if (channels_->GetChannelTable(&count, &table) != 0 || count < 1) return;
    }
    ApplyLayout(kind);
}

// ---- work posted by other threads -------------------------------------------

void CLivePanelDlg::Post(PostedWork work) {
    {
        std::lock_guard<std::mutex> hold(postedLock_);
        posted_.push_back(std::move(work));
    }
    if (hwnd_ != nullptr) ::PostMessageA(hwnd_, WM_PANEL_POSTED_WORK, 0, 0);
}

void CLivePanelDlg::FlushPosted() {
    std::vector<PostedWork> work;
    {
        std::lock_guard<std::mutex> hold(postedLock_);
        work.swap(posted_);
    }
    for (const PostedWork& w : work) {
        switch (w.kind) {
            case PostedWork::kStatus:
                ApplyStatusText(w.index, w.text);
                break;
            case PostedWork::kCaption:
                if (panes_) panes_->SetPaneCaption(w.index, w.text.c_str());
                break;
            case PostedWork::kNotice:
                if (!closing_) wf::ShowMessage(nullptr, w.text, MB_OK, w.caption);
                break;
        }
    }
}

void CLivePanelDlg::NoticeThunk(int32_t slot, const char* text, const char* caption, void* user) {
    auto* self = static_cast<CLivePanelDlg*>(user);
    if (self == nullptr || self->closing_) return;
    self->Post({PostedWork::kNotice, slot, text != nullptr ? text : "",
                caption != nullptr ? caption : ""});
}

int QX_STDCALL CLivePanelDlg::EventThunk(int32_t slot, int32_t event, void* data, int32_t length,
                                         void* user) {
    if (user == nullptr) return int32_t(0xA1888012);
    return static_cast<CLivePanelDlg*>(user)->OnStreamEvent(slot, event, data, length);
}

int QX_STDCALL CLivePanelDlg::DrawThunk(int32_t, QX_STRKIT_Rect, QX_STRKIT_DrawItem*, void* user) {
    // Region drawing belongs to the set-up pages; nothing to update yet.
    return 0;
}

// ---- messages ----------------------------------------------------------------

bool CLivePanelDlg::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_PANEL_POSTED_WORK:
            FlushPosted();
            return true;
        case WM_CONNECT_RESULT:
            SetStatusText(static_cast<int32_t>(m.wParam),
                          m.lParam == 1 ? "connected" : "disconnected");
            return true;
        case WM_CHANNEL_DISCONNECTED: {
            const int32_t slot = static_cast<int32_t>(m.wParam);
            Record(4, 0, slot);
            if (Connected(slot)) {
                ClearRecStatusIfActive(slot);
                if (rateTimer_) ToggleRateDisplay();
                connected_[slot & 15] = 0;
            }
            ShowStatusWord(slot, "disconnect");
            return true;
        }
        case WM_PANE_DRAW_BEGIN:
        case WM_PANE_DRAW_MOVE:
        case WM_PANE_DRAW_END:
        case WM_PICTURE_ATTRS:
        case WM_DETECTION_RESULT:
        case WM_PANE_SELECTED:
            // Region drawing and detection results: the set-up pages' part.
            return true;
        case WM_TIMER:
            if (m.wParam == kRateTimer) OnRateTick();
            return true;
        case WM_SIZE:
            if (m.wParam == SIZE_RESTORED && initialised_) {
                LayoutArea();
                ApplyLayout(layoutKind_);
            }
            return true;
        case WM_ERASEBKGND:
            m.result = 1;
            return true;
        case WM_PAINT:
            Paint();
            return true;
        case WM_CTLCOLORSTATIC:
            return ColourStatic(m);
        case WM_LBUTTONDOWN:
            if (channels_) {
                channels_->SelectPic(GetActiveChannel(), PointX(m.lParam), PointY(m.lParam));
            }
            return true;
        case WM_DESTROY:
            OnDestroyPanel();
            return false;
        default:
            break;
    }
    return wf::Dialog::OnMessage(m);
}

bool CLivePanelDlg::OnCommand(UINT id, UINT code, HWND control) {
    switch (id) {
        case IDC_MUTE:
            ToggleMute();
            return true;
        case IDC_TALK:
            ToggleTalk();
            return true;
        case IDC_LEAVE_FULL_SCREEN:
            LeaveFullScreen();
            return true;
        case IDC_APPLY:
            return true;
        case IDOK:
        case IDCANCEL:
            // A child panel never ends like a dialog (Enter, Escape).
            return true;
        default:
            return false;
    }
}

bool CLivePanelDlg::PreTranslateMessage(MSG* msg) {
    if (!IsKeyMessage(msg->message)) return false;
    if (msg->wParam == kKeyEscape) {
        if (panes_) panes_->ForwardToActivePane(msg);
        // Escape also ends the control's full screen.
        if (fullScreen_ && msg->message == WM_KEYDOWN) LeaveFullScreen();
        return true;
    }
    return msg->wParam == kKeyEnter;
}

// ---- the end -----------------------------------------------------------------

void CLivePanelDlg::JoinPumping(HANDLE thread) {
    // The worker may wait on this thread's windows (a status text, the
    // player's window calls): keep handling them while it ends.
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) ==
           WAIT_OBJECT_0 + 1) {
        wf::PumpPending();
    }
}

void CLivePanelDlg::StopWorkers() {
    if (connectAllStop_ != nullptr) ::SetEvent(connectAllStop_);
    if (connectAllThread_ != nullptr) {
        JoinPumping(connectAllThread_);
        ::CloseHandle(connectAllThread_);
        connectAllThread_ = nullptr;
    }
}

void CLivePanelDlg::OnDestroyPanel() {
    {
        std::lock_guard<std::mutex> hold(panelLock_);
        closing_ = true;
    }
    initialised_ = false;
    StopWorkers();
    if (rateTimer_) ::KillTimer(hwnd_, kRateTimer);
    rateTimer_ = false;
    ::KillTimer(hwnd_, kSetupTimer);
    // The streams end (their threads joined by the library) while the panes
    // they draw into still exist; the panes go last.
    channels_.reset();
    panes_.reset();
    config_.reset();
    apply_.reset();
    mute_.reset();
    talk_.reset();
    leave_.reset();
    areaBackground_.Reset();
    separator_.Reset();
    statusBar_.Reset();
    std::lock_guard<std::mutex> hold(postedLock_);
    posted_.clear();
}

}  // namespace panoctl
