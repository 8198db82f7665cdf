// The panel's calls into its parts: the view's layouts and full screen,
// the status texts (posted when another thread sets them), recording and
// talk, the set-up page, and the channel menu that draws on all three.
#include "channels/channel_manager.h"
#include "panel/live_panel_dlg.h"
#include "panel/panel_messages.h"
#include "panel/panel_resource.h"
#include "panel/panel_texts.h"
#include "videoarea/pane_manager.h"
#include "winframe/prompts.h"
#include "winframe/text.h"

namespace panoctl {

// ---- view ------------------------------------------------------------------------

void CLivePanelDlg::LayoutArea() {
    // The view is given the set-up page height so the video area stops above the page, and the
    // page controls are laid out afterwards.
    view_.Layout(setup_.Height());
    setup_.Layout();
}

void CLivePanelDlg::Relayout() {
    LayoutArea();
    // Reapplies the current layout kind after the resize so the pane windows are rebound to the
    // new area.
    view_.ApplyLayout(view_.LayoutKind());
}

int32_t CLivePanelDlg::ShowLayout(int32_t kind) {
    if (!initialised_) return kPanelErrNoPanel;
    // Kinds outside 1..3 become the single-pane layout 0.
    return view_.ApplyLayout(kind >= 1 && kind <= 3 ? kind : 0);
}

void CLivePanelDlg::SetMaxChannels(int32_t n) {
    if (n >= 1 && n <= 16) maxChannels_ = n;
}

void CLivePanelDlg::SetDevType(int32_t flag) {
    view_.SetDevType(flag);
}

void CLivePanelDlg::HideCallAndMute(int32_t hide) {
    view_.HideCallAndMute(hide);
}

void CLivePanelDlg::SetAreaSize(int32_t height, int32_t width) {
    // The view reports whether it accepted the size; a relayout runs only if it did and the panel
    // is initialised.
    if (view_.SetAreaSize(height, width) && initialised_) Relayout();
}

void CLivePanelDlg::EnterFullScreen() {
    if (view_.FullScreen()) return;
    view_.SetFullScreen(true);
    if (initialised_) LayoutArea();
}

void CLivePanelDlg::LeaveFullScreen() {
    view_.SetFullScreen(false);
    if (initialised_) LayoutArea();
    if (host_ != nullptr) host_->OnPanelLeaveFullScreen();
}

int32_t CLivePanelDlg::GetActiveChannel() const {
    if (!panes_) return -1;
    int32_t active = -1;
    panes_->GetActivePane(&active);
    return active;
}

// -1 stands for the active channel; for example, Resolve(-1) with pane 2 active gives 2. Every
// other value is returned unchanged and unchecked.
int32_t CLivePanelDlg::Resolve(int32_t channel) const {
    return channel == -1 ? GetActiveChannel() : channel;
}

// ---- status texts --------------------------------------------------------------

int32_t CLivePanelDlg::SetStatusText(int32_t slot, const char* text) {
    // In multi-pane view the status bar is not used, so any text is accepted and dropped with 0.
    // Otherwise the checks run in order: panel present, text fits, slot 0..2. A bad slot reports
    // kPanelErrNotConnected.
    if (view_.MultiPane()) return 0;
    if (hwnd_ == nullptr || Item(IDC_STATUS_STATE) == nullptr) return kPanelErrNoPanel;
    if (!StatusTextFits(text)) return kPanelErrTooLong;
    if (slot < 0 || slot > 2) return kPanelErrNotConnected;
    const std::string value = text != nullptr ? text : "";
    // Another thread never waits for the window thread: it posts.
    if (!OnUiThread()) {
        // Called off the window thread, the text goes with the posted work and is applied later by
        // the window thread. The 0 returned says nothing about whether it was shown.
        Post({PostedWork::kStatus, slot, value, ""});
        return 0;
    }
    view_.ApplyStatusText(slot, value);
    return 0;
}

int32_t CLivePanelDlg::SetPaneStatus(int32_t channel, const char* text) {
    if (!panes_) return kPanelErrNoPanel;
    const std::string value = text != nullptr ? text : "";
    if (!OnUiThread()) {
        // Off the window thread this returns 0 before the caption is set. On the window thread it
        // returns the pane manager's own result. The channel is not range-checked here.
        Post({PostedWork::kCaption, channel, value, ""});
        return 0;
    }
    return panes_->SetPaneCaption(channel, value.c_str());
}

// In multi-pane view the text becomes that slot's pane caption. In single view only the active
// slot's text reaches status slot 0, and words for other slots are dropped.
void CLivePanelDlg::ShowStatusWord(int32_t slot, const char* text) {
    if (view_.MultiPane()) {
        SetPaneStatus(slot, text);
    } else if (slot == GetActiveChannel()) {
        SetStatusText(0, text);
    }
}

// ---- record and talk -------------------------------------------------------------

bool CLivePanelDlg::ResumingRecord(int32_t slot) const {
    return GetResumeWord(slot) == kResumeAfterReconnect;
}

// channel -1 means the active channel, and the resolved slot must be 0..15. A user call first
// clears a recording that is being resumed after a reconnect, then tells the supervisor the user
// now owns the recording. Calls with userCall 0 skip both steps.
int32_t CLivePanelDlg::Record(int32_t mode, int32_t userCall, int32_t channel) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    const int32_t slot = Resolve(channel);
    if (slot < 0 || slot >= 16) return kPanelErrNotConnected;
    if (userCall != 0) {
        if (ResumingRecord(slot)) recorder_.ClearRecStatusIfActive(slot);
        if (supervisor_) supervisor_->UserRecording(slot);
    }
    return recorder_.Record(slot, mode);
}

int32_t CLivePanelDlg::RecordAll(int32_t mode, int32_t start) {
    return recorder_.RecordAll(mode, start, maxChannels_, connectAllStopping_);
}

int32_t CLivePanelDlg::Snap(uint8_t* buffer, int32_t* size) {
    return recorder_.Snap(buffer, size);
}

int32_t CLivePanelDlg::ToggleTalk() {
    const int32_t result = recorder_.ToggleTalk(TalkBy::kUser);
    // The talk button follows the recorder's Talking state, whatever result the toggle returned.
    view_.ShowTalking(recorder_.Talking());
    return result;
}

int32_t CLivePanelDlg::ToggleTalkForScript() {
    const int32_t result = recorder_.ToggleTalk(TalkBy::kScript);
    view_.ShowTalking(recorder_.Talking());
    return result;
}

int32_t CLivePanelDlg::ToggleMute() {
    return recorder_.ToggleMute();
}

int32_t CLivePanelDlg::PauseVideo(int32_t tag) {
    return recorder_.PauseVideo(tag);
}

int32_t CLivePanelDlg::PauseAudio(int32_t tag) {
    return recorder_.PauseAudio(tag);
}

int32_t CLivePanelDlg::ToggleRateDisplay() {
    return recorder_.ToggleRateDisplay();
}

// ---- set-up page -----------------------------------------------------------------

int32_t CLivePanelDlg::ShowSetupPage(int32_t kind, int32_t* height) {
    // The height is zeroed first, so callers that hit the early error still read 0.
    if (height != nullptr) *height = 0;
    if (!initialised_) return kPanelErrNoPanel;
    const int32_t shown = setup_.Show(kind);
    if (height != nullptr) *height = shown;
    // The page height has changed, so the area is laid out again and the whole window repainted to
    // redraw the strips.
    LayoutArea();
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    return 0;
}

int32_t CLivePanelDlg::RequestSetup(int32_t open) {
    return setup_.Request(open);
}

int32_t CLivePanelDlg::OnPictureAttrs(int32_t count, int32_t channel) {
    return setup_.OnPictureAttrs(count, channel);
}

void CLivePanelDlg::OnRegionCheck(UINT id) {
    setup_.OnRegionCheck(id);
}

int32_t CLivePanelDlg::ApplySetup() {
    return setup_.Apply();
}

int32_t CLivePanelDlg::UpdateRegionRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        const char* name) {
    return setup_.UpdateRegionRect(left, top, right, bottom, name);
}

void CLivePanelDlg::ToggleAlarmDisplay(int32_t bit) {
    alarm_.Toggle(bit);
}

bool CLivePanelDlg::IsAlarmDisplayOn(int32_t bit) const {
    return alarm_.IsOn(bit);
}

// ---- context menu ----------------------------------------------------------------

int32_t CLivePanelDlg::BuildContextMenu(HMENU menu) {
    // Adds nothing and returns -1 while set-up is busy, in full screen, or when the active slot is
    // outside 0..maxChannels_-1 or has no URL set. The bounds test comes before urlSet_ is
    // indexed.
    const int32_t slot = GetActiveChannel();
    if (!channels_ || !panes_ || setup_.Busy() || view_.FullScreen() || slot < 0 ||
        slot >= maxChannels_ || urlSet_[slot] != 1) {
        return -1;
    }
    // talk starts at 1, so if GetState leaves it unchanged the menu offers Call. Only 0 offers
    // Stop call.
    int32_t talk = 1;
    channels_->GetState(slot, 2, &talk);
    const bool recording = SlotRecording(channels_.get(), slot);
    const bool connected = SlotConnected(channels_.get(), slot);
    const struct {
        UINT command, text;
    } items[] = {{ID_MENU_RECORD, recording ? UINT(IDS_STOP_REC) : UINT(IDS_REC)},
                 {ID_MENU_CAPTURE, IDS_CAPTURE},
                 {ID_MENU_TALK, talk == 0 ? UINT(IDS_STOP_CALL) : UINT(IDS_CALL)},
                 {ID_MENU_CONNECT, connected ? UINT(IDS_DISCONNECT) : UINT(IDS_CONNECT)}};
    // Each label is loaded from resources and matches the slot's state when the menu is built.
    for (const auto& item : items) {
        ::AppendMenuA(menu, MF_STRING, item.command, wf::String::Load(item.text).c_str());
    }
    return 0;
}

bool CLivePanelDlg::OnContextCommand(UINT command) {
    // Commands act on whichever pane is active when the command arrives. Unknown commands return
    // false so the caller can handle them.
    const int32_t slot = GetActiveChannel();
    switch (command) {
        case ID_MENU_RECORD:
            // Mode 0 with userCall 1 takes the user path in Record.
            Record(0, 1, slot);
            break;
        case ID_MENU_CAPTURE:
            if (host_ != nullptr) host_->OnPanelSnapshot();
            break;
        case ID_MENU_TALK:
            ToggleTalk();
            break;
        case ID_MENU_CONNECT:
            // While the supervisor is reconnecting the slot, connecting and disconnecting are
            // refused with a message box.
            if (supervisor_ && supervisor_->IsReconnecting(slot) == 1) {
                wf::ShowMessage(hwnd_, "the channel is reconntecting!", MB_OK, "Alarming");
            } else if (SlotConnected(channels_.get(), slot)) {
                // The supervisor's connected mark is cleared before Disconnect runs.
                if (supervisor_) supervisor_->SetConnected(slot, 0);
                Disconnect(1, slot);
            } else {
                Connect(slot);
            }
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace panoctl
