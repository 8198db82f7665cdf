// The live panel's life: creation, its messages, work posted by other
// threads, and an orderly end (workers stopped and joined before the
// managers they use go away).
#include "panel/live_panel_dlg.h"

#include <process.h>

#include "channels/channel_manager.h"
#include "config/config_wrapper.h"
#include "panel/panel_messages.h"
#include "panel/panel_resource.h"
#include "videoarea/pane_manager.h"
#include "winframe/app.h"
#include "winframe/prompts.h"

namespace panoctl {

// Id of the set-up page's scene timer, whose ticks go to OnSceneTimer; OnDestroyPanel kills it.
constexpr UINT_PTR kSetupTimer = 102;

CLivePanelDlg::CLivePanelDlg(CLivePanelHost* host) : wf::Dialog(kLivePanelTemplate), host_(host) {
    // The detection log starts empty with every panel; without it nothing
    // is logged.
    log_.Open(kPanelLogPath);
    // Defaults are set at construction; tests replace them with their own settings before Create.
    SetUploadSettings(UploadSettings{});
}

CLivePanelDlg::~CLivePanelDlg() {
    // Destroying a live window runs OnDestroyPanel through WM_DESTROY. The log is closed last, so
    // anything written while workers end still reaches it.
    if (hwnd_ != nullptr && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    StopWorkers();
    log_.Close();
}

bool CLivePanelDlg::Create(HWND parent) {
    // Set before the window exists, so calls made while it is being created count as window-thread
    // calls.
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
    // The configuration comes first because the channel manager is built on it. Callbacks are
    // registered with this panel as user data before supervision starts.
    config_ = std::make_unique<ConfigWrapper>();
    panes_ = std::make_unique<videoarea::CPaneManager>(videoarea::kControlArea);
    channels_ = std::make_unique<ChannelManager>(config_.get());
    channels_->SetDrawCallBack(&CLivePanelDlg::DrawThunk, this);
    channels_->SetEventCallBack(&CLivePanelDlg::EventThunk, this);
    channels_->SetNoticeCallBack(&CLivePanelDlg::NoticeThunk, this);
    StartSupervision();
    view_.Attach(hwnd_, this);
    setup_.Attach(hwnd_);
    recorder_.Attach(hwnd_);
    int32_t height = 0;
    // Page 0 hides the set-up pages; the height it reports is not used.
    ShowSetupPage(0, &height);
    LayoutArea();
    view_.ApplyConfiguredLayout();
    recorder_.RefreshIndicators();
    return false;
}

// ---- work posted by other threads -------------------------------------------

void CLivePanelDlg::Post(PostedWork work) {
    {
        std::lock_guard<std::mutex> hold(postedLock_);
        posted_.push_back(std::move(work));
    }
    // Without a window the work stays queued until a later post wakes the thread; OnDestroyPanel
    // drops whatever is left.
    if (hwnd_ != nullptr) ::PostMessageA(hwnd_, WM_PANEL_POSTED_WORK, 0, 0);
}

void CLivePanelDlg::FlushPosted() {
    std::vector<PostedWork> work;
    {
        std::lock_guard<std::mutex> hold(postedLock_);
        // The queue is swapped out under the lock and handled outside it. Work posted meanwhile
        // lands in the new queue with its own wake-up message, and a message that finds the queue
        // empty does nothing.
        work.swap(posted_);
    }
    for (const PostedWork& w : work) {
        switch (w.kind) {
            case PostedWork::kStatus:
                view_.ApplyStatusText(w.index, w.text);
                break;
            case PostedWork::kCaption:
                if (panes_) panes_->SetPaneCaption(w.index, w.text.c_str());
                break;
            case PostedWork::kNotice:
                // Once closing, queued notices are dropped rather than shown.
                if (!closing_) wf::ShowMessage(nullptr, w.text, MB_OK, w.caption);
                break;
        }
    }
}

void CLivePanelDlg::NoticeThunk(int32_t slot, const char* text, const char* caption, void* user) {
    auto* self = static_cast<CLivePanelDlg*>(user);
    // Notices arriving while the panel closes are dropped. Null strings become empty.
    if (self == nullptr || self->closing_) return;
    self->Post({PostedWork::kNotice, slot, text != nullptr ? text : "",
                caption != nullptr ? caption : ""});
}

int QX_STDCALL CLivePanelDlg::EventThunk(int32_t slot, int32_t event, void* data, int32_t length,
                                         void* user) {
    if (user == nullptr) return int32_t(0xA1888012);
    return static_cast<CLivePanelDlg*>(user)->OnStreamEvent(slot, event, data, length);
}

int QX_STDCALL CLivePanelDlg::DrawThunk(int32_t, QX_STRKIT_Rect rect, QX_STRKIT_DrawItem* item,
                                        void* user) {
    // A missing item or panel is answered with 0 and nothing is drawn.
    if (user == nullptr || item == nullptr) return 0;
    return static_cast<CLivePanelDlg*>(user)->UpdateRegionRect(rect.Left, rect.Top, rect.Right,
                                                               rect.Bottom, item->Name);
}

// ---- messages ----------------------------------------------------------------

bool CLivePanelDlg::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_PANEL_POSTED_WORK:
            FlushPosted();
            return true;
        case WM_PANEL_NOTICE:
            FlushNotices();
            return true;
        case WM_PANEL_RESUME_RECORD: {
            const int32_t slot = static_cast<int32_t>(m.wParam);
            // The resume word is checked again on the window thread, since it may have changed
            // after the message was posted. userCall 0 records into the remembered folder without
            // a dialog.
            if (GetResumeWord(slot) == kResumeAfterReconnect) Record(0, 0, slot);
            return true;
        }
        case WM_CONNECT_RESULT:
            // A connect result always applies to the active channel; lParam 1 means connected.
            OnConnectResult(GetActiveChannel(), m.lParam == 1);
            return true;
        case WM_CHANNEL_DISCONNECTED: {
            // Sent from outside, it speaks of the slot's stream as it is now.
            const int32_t slot = static_cast<int32_t>(m.wParam);
            if (supervisor_) OnChannelDisconnected(slot, supervisor_->Generation(slot));
            return true;
        }
        case videoarea::WM_PANE_DRAW_BEGIN:
        case videoarea::WM_PANE_DRAW_MOVE:
        case videoarea::WM_PANE_DRAW_END:
            setup_.OnPaneDraw(m.id, m.wParam, m.lParam);
            return true;
        case WM_PICTURE_ATTRS:
            OnPictureAttrs(static_cast<int32_t>(m.wParam), static_cast<int32_t>(m.lParam));
            return true;
        case WM_DETECTION_RESULT:
        case videoarea::WM_PANE_SELECTED:
            // Alarm regions travel as notices with their own copy.
            return true;
        case WM_TIMER:
            if (m.wParam == kRateTimer) recorder_.OnRateTick();
            if (m.wParam == kTalkTimer) view_.ShowTalking(recorder_.OnTalkTick());
            if (m.wParam == kSetupTimer) OnSceneTimer();
            return true;
        case WM_SIZE:
            // Layout changes only for a restored size, and only once the dialog is initialised.
            if (m.wParam == SIZE_RESTORED && initialised_) Relayout();
            return true;
        case WM_ERASEBKGND:
            // Reports the background as erased so the system leaves it alone; WM_PAINT draws
            // everything.
            m.result = 1;
            return true;
        case WM_PAINT:
            view_.Paint(setup_.Height());
            return true;
        case WM_CTLCOLORSTATIC:
            return view_.ColourStatic(m);
        case WM_LBUTTONDOWN:
            if (channels_) {
                channels_->SelectPic(GetActiveChannel(), videoarea::PointX(m.lParam),
                                     videoarea::PointY(m.lParam));
            }
            return true;
        case WM_DESTROY:
            OnDestroyPanel();
            // The message goes to neither the set-up page nor the base dialog.
            return false;
        default:
            break;
    }
    // Anything not handled above goes to the set-up page first, then to the base dialog.
    if (setup_.OnMessage(m)) return true;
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
            ApplySetup();
            return true;
        case IDOK:
        case IDCANCEL:
            // A child panel never ends like a dialog (Enter, Escape).
            return true;
        default:
            // Only clicks on the region check boxes, ids IDC_REGION_FIRST to IDC_REGION_FIRST +
            // kMaxRegions - 1, are taken.
            if (id >= IDC_REGION_FIRST && id < IDC_REGION_FIRST + kMaxRegions &&
                code == BN_CLICKED) {
                OnRegionCheck(id);
                return true;
            }
            return false;
    }
}

bool CLivePanelDlg::PreTranslateMessage(MSG* msg) {
    // Non-key messages pass on untouched.
    if (!videoarea::IsKeyMessage(msg->message)) return false;
    if (msg->wParam == videoarea::kKeyEscape) {
        if (panes_) panes_->ForwardToActivePane(msg);
        // Escape also ends the control's full screen.
        if (view_.FullScreen() && msg->message == WM_KEYDOWN) LeaveFullScreen();
        // Escape is consumed on key-down and key-up alike, after the active pane has seen it.
        return true;
    }
    // Enter is consumed; other keys go on to normal dispatch.
    return msg->wParam == kKeyEnter;
}

// ---- the end -----------------------------------------------------------------

void CLivePanelDlg::StopWorkers() {
    // The workers may wait on this thread's windows (a status text, the
    // player's window calls): it keeps handling them while they end.
    if (supervisor_) supervisor_->Shutdown(PanelPump());
}

void CLivePanelDlg::OnDestroyPanel() {
    {
        std::lock_guard<std::mutex> hold(panelLock_);
        // Set under panelLock_, the lock OnStreamEvent takes to read it, so events arriving later
        // return kPanelErrNoPanel.
        closing_ = true;
    }
    // From here, calls such as Connect and ToggleRateDisplay answer as if there were no panel.
    initialised_ = false;
    // Workers stop before any manager they use is freed.
    StopWorkers();
    recorder_.Release();
    ::KillTimer(hwnd_, kSetupTimer);
    setup_.Release();
    // The streams end (their threads joined by the library) while the panes
    // they draw into still exist; the panes go last.
    channels_.reset();
    panes_.reset();
    // The configuration goes after the channel manager built on it.
    config_.reset();
    view_.Release();
    // Work and notices still queued are dropped, never handled.
    std::lock_guard<std::mutex> hold(postedLock_);
    posted_.clear();
    notices_.clear();
}

}  // namespace panoctl
