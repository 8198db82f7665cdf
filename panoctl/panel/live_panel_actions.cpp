// What the user does with a channel: recording, snapshots, talk, mute,
// pause, the rate display, the status texts and the context menu.
#include <shlwapi.h>

#include <ctime>

#include "channels/channel_manager.h"
#include "panel/live_panel_dlg.h"
#include "panel/pane_manager.h"
#include "panel/panel_messages.h"
#include "panel/panel_resource.h"
#include "panel/panel_texts.h"
#include "panel/skin_buttons.h"
#include "winframe/prompts.h"
#include "winframe/text.h"

namespace panoctl {
namespace {

// Timer id that ToggleRateDisplay passes to SetTimer and KillTimer; its 1000 ms ticks reach
// OnRateTick through the panel's WM_TIMER handling.
constexpr UINT_PTR kRateTimer = 101;
// The record dialog is offered again after each refused path, a bounded
// number of times.
constexpr int kRecordDialogRounds = 50;

// Builds the record file name from the current local time, so each start gets a name from the
// moment it began. Both a single slot's default name and the shared path of RecordAll come from
// here.
std::string LocalRecordName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return RecordFileName(local);
}

}  // namespace

// Only -1 is mapped, to the active pane's slot. Any other value passes through unchecked, so each
// caller does its own range check.
int32_t CLivePanelDlg::Resolve(int32_t channel) const {
    return channel == -1 ? GetActiveChannel() : channel;
}

// True only when there is a channel manager, the kind-1 state query succeeds and reports 0. A
// missing manager or a failed read counts as not recording.
bool CLivePanelDlg::Recording(int32_t slot) const {
    int32_t state = 1;
    return channels_ && channels_->GetState(slot, 1, &state) == 0 && state == 0;
}

// Kind-0 session states 0 to 3 count as connected; 4 and above, including the preset 5 when
// nothing is written, do not.
bool CLivePanelDlg::Connected(int32_t slot) const {
    int32_t state = 5;
    return channels_ && channels_->GetState(slot, 0, &state) == 0 && state >= 0 && state <= 3;
}

// Status slot 2 carries the "Rec" word that RefreshIndicators sets. It shows only the active
// channel, so other slots' changes leave it alone.
void CLivePanelDlg::ClearRecStatusIfActive(int32_t slot) {
    if (slot == GetActiveChannel()) SetStatusText(2, "");
}

// ---- status texts --------------------------------------------------------------

int32_t CLivePanelDlg::ApplyStatusText(int32_t slot, const std::string& text) {
    // Keeps the text per status slot and shows it in the control IDC_STATUS_STATE + slot, so slots
    // 0 to 2 use three consecutive control ids. It touches the window directly, so it runs only on
    // the window thread.
    statusTexts_[slot] = text;
    ::SetDlgItemTextA(hwnd_, IDC_STATUS_STATE + slot, text.c_str());
    return 0;
}

int32_t CLivePanelDlg::SetStatusText(int32_t slot, const char* text) {
    // A multi-pane device has no status slots: the call succeeds without effect, and its words go
    // to pane captions through ShowStatusWord.
    if (devType_ == 1) return 0;
    if (hwnd_ == nullptr || Item(IDC_STATUS_STATE) == nullptr) return kPanelErrNoPanel;
    if (!StatusTextFits(text)) return kPanelErrTooLong;
    // Checked after the window and length checks, so a missing panel is reported before a bad
    // slot.
    if (slot < 0 || slot > 2) return kPanelErrNotConnected;
    const std::string value = text != nullptr ? text : "";
    // Another thread never waits for the window thread: it posts.
    if (!OnUiThread()) {
        // The caller gets 0 before the text shows; FlushPosted applies it later through the view.
        Post({PostedWork::kStatus, slot, value, ""});
        return 0;
    }
    return ApplyStatusText(slot, value);
}

// Unlike SetStatusText, this does not depend on the device type, so a single-pane device can also
// set captions.
int32_t CLivePanelDlg::SetPaneStatus(int32_t channel, const char* text) {
    if (!panes_) return kPanelErrNoPanel;
    const std::string value = text != nullptr ? text : "";
    if (!OnUiThread()) {
        Post({PostedWork::kCaption, channel, value, ""});
        return 0;
    }
    return panes_->SetPaneCaption(channel, value.c_str());
}

void CLivePanelDlg::ShowStatusWord(int32_t slot, const char* text) {
    if (devType_ == 1) {
        SetPaneStatus(slot, text);
    } else if (slot == GetActiveChannel()) {
        SetStatusText(0, text);
    }
}

// ---- recording -----------------------------------------------------------------

int32_t CLivePanelDlg::StartRecord(int32_t slot, const std::string& path, int32_t mode) {
    // The path is remembered before the channel manager is asked, so it holds even when Rec fails.
    recordPath_ = path;
    return channels_->Rec(slot, path.c_str(), 4, mode);
}

// Each round opens a fresh save dialog, and the dialog's own cancel ends at once. A path that
// RecordPathProblem objects to is explained in a message box and the dialog opens again. For
// example, if an existing file is picked twice and then a new one, rounds 0 and 1 show the problem
// and round 2 answers 0. After 50 refused paths the answer is kPanelErrCancelled.
int32_t CLivePanelDlg::ChooseRecordPath(const std::string& name, std::string* path) {
    for (int round = 0; round < kRecordDialogRounds; ++round) {
        wf::FileDialogRequest request;
        request.open = false;
        request.defaultName = name;
        request.defaultExtension = "avi";
        request.filter = "Avi files (*.avi)|*.avi||";
        if (!wf::CurrentPrompts().FileDialog(hwnd_, &request)) return kPanelErrCancelled;
        const std::string problem = RecordPathProblem(request.path, [](const std::string& f) {
            return ::PathFileExistsA(f.c_str()) != FALSE;
        });
        if (problem.empty()) {
            *path = request.path;
            return 0;
        }
        wf::ShowMessage(hwnd_, problem);
    }
    return kPanelErrCancelled;
}

int32_t CLivePanelDlg::Record(int32_t mode, int32_t userCall, int32_t channel) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    const int32_t slot = Resolve(channel);
    if (slot < 0 || slot >= 16) return kPanelErrNotConnected;
    // A user's own action on a slot that was to resume recording after a reconnect clears its Rec
    // status and tells the supervisor. The automatic resume calls with userCall 0 and skips this.
    if (userCall != 0) {
        if (GetResumeWord(slot) == kResumeAfterReconnect) ClearRecStatusIfActive(slot);
        if (supervisor_) supervisor_->UserRecording(slot);
    }
    int32_t state = 5;
    // Session states 4 and above, or a state that cannot be read, refuse both start and stop.
    if (channels_->GetState(slot, 0, &state) != 0 || state >= 4) return kPanelErrNotConnected;
    // This is a toggle: a recording slot is stopped. Modes 3 and above only ever stop, even on an
    // idle slot.
    if (Recording(slot) || mode >= 3) {
        const int32_t result = channels_->StopRec(slot);
        if (result == 0) ClearRecStatusIfActive(slot);
        return result;
    }
    const std::string name = LocalRecordName();
    // The automatic resume after a reconnect opens no dialog: it records into the last chosen
    // folder under a fresh time name.
    if (GetResumeWord(slot) == kResumeAfterReconnect)
        return StartRecord(slot, recordFolder_ + name, mode);
    std::string path;
    const int32_t chosen = ChooseRecordPath(name, &path);
    if (chosen != 0) return chosen;
    // Only a chosen path updates the folder that later resumes use.
    recordFolder_ = FolderOf(path);
    return StartRecord(slot, path, mode);
}

int32_t CLivePanelDlg::RecordAll(int32_t mode, int32_t start) {
    if (!channels_) return kPanelErrNoPanel;
    // A start or stop of all is refused while a stop-all or a connect-all stop is running.
    if (stopAllRunning_ || connectAllStopping_) return kPanelErrNoPanel;
    if (start == 1) {
        const std::string name = LocalRecordName();
        // Every slot gets the same path. The folder is also set, so later resumes after a
        // reconnect record there.
        recordPath_ = "d:\\" + name;
        recordFolder_ = "d:\\";
        // failure keeps the last error seen. With four slots where slots 1 and 3 start, the answer
        // is 0; if all four fail, the answer is slot 3's code.
        int32_t started = 0, failure = kPanelErrNotConnected;
        for (int32_t slot = 0; slot < maxChannels_; ++slot) {
            // A stop-all or connect-all stop that begins meanwhile ends the loop early.
            if (stopAllRunning_ || connectAllStopping_) break;
            const int32_t result = channels_->Rec(slot, recordPath_.c_str(), 4, mode);
            if (result == 0) {
                ++started;
            } else {
                failure = result;
            }
        }
        // Nothing recording is a failure the page is told about.
        return started > 0 ? 0 : failure;
    }
    // The flag blocks a concurrent start and breaks off a running start loop. The stop covers all
    // 16 slots whatever maxChannels_ is.
    stopAllRunning_ = true;
    for (int32_t slot = 0; slot < 16; ++slot) {
        if (channels_->StopRec(slot) == 0) ClearRecStatusIfActive(slot);
    }
    stopAllRunning_ = false;
    return 0;
}

// ---- snapshot, talk, mute, pause, rate -------------------------------------------

int32_t CLivePanelDlg::Snap(uint8_t* buffer, int32_t* size) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    // Always the active slot; buffer and size go to the channel manager as they are.
    return channels_->Snap(GetActiveChannel(), 1, buffer, size, 0);
}

int32_t CLivePanelDlg::ToggleTalk() {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    const int32_t slot = GetActiveChannel();
    // Kind-2 state 0 means talk is running, which is also how the menu labels "stop call".
    int32_t state = 1;
    if (channels_->GetState(slot, 2, &state) != 0) {
        SetImageFaces(talk_.get(), IDB_TALK, IDB_TALK_DOWN);
        return kPanelErrNotConnected;
    }
    int32_t result;
    bool talking;
    if (state != 0) {
        result = channels_->Talk(slot, 0);
        talking = result == 0;
    } else {
        result = channels_->CloseTalk(slot);
        // A CloseTalk that fails leaves talk running, so the button keeps its talking face.
        talking = result != 0;
    }
    if (talking) {
        SetImageFaces(talk_.get(), IDB_TALKING, IDB_TALKING_DOWN);
    } else {
        SetImageFaces(talk_.get(), IDB_TALK, IDB_TALK_DOWN);
    }
    return result;
}

int32_t CLivePanelDlg::ToggleMute() {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    const int32_t slot = GetActiveChannel();
    int32_t soundOn = -1;
    // Only a read of 1 (sound on) or 0 changes anything. A failed read, or any other value, leaves
    // the faces alone and returns the read's result.
    int32_t result = channels_->GetMute(slot, 0, &soundOn);
    if (result == 0 && soundOn == 1) {
        result = channels_->SetMute(slot, 0, 0);
        if (result == 0) SetImageFaces(mute_.get(), IDB_MUTED, IDB_MUTED_DOWN);
    } else if (result == 0 && soundOn == 0) {
        result = channels_->SetMute(slot, 0, 1);
        if (result == 0) SetImageFaces(mute_.get(), IDB_SOUND, IDB_SOUND_DOWN);
    }
    // The button repaints whether or not the state changed.
    if (mute_) mute_->Invalidate();
    return result;
}

void CLivePanelDlg::RefreshIndicators() {
    const int32_t slot = GetActiveChannel();
    int32_t soundOn = 0;
    if (channels_ && slot >= 0) {
        // The active slot is first set with value 0, the value ToggleMute uses to mute. The read
        // that follows decides the face; with no manager or no slot, soundOn stays 0 and the muted
        // face shows.
        channels_->SetMute(slot, 0, 0);
        channels_->GetMute(slot, 0, &soundOn);
        if (Recording(slot)) SetStatusText(2, "Rec");
    }
    if (soundOn == 1) {
        SetImageFaces(mute_.get(), IDB_SOUND, IDB_SOUND_DOWN);
    } else {
        SetImageFaces(mute_.get(), IDB_MUTED, IDB_MUTED_DOWN);
    }
}

int32_t CLivePanelDlg::PauseVideo(int32_t tag) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    QX_STRKIT_Handle handle = nullptr;
    // Video pause works on the streaming library's handle directly; a handle that cannot be had
    // reports no panel.
    if (channels_->GetHandle(GetActiveChannel(), &handle) != 0) return kPanelErrNoPanel;
    return tag == 0 ? QX_STRKIT_Resume(handle, 1) : QX_STRKIT_Pause(handle, 1);
}

int32_t CLivePanelDlg::PauseAudio(int32_t tag) {
    if (!channels_ || !panes_) return kPanelErrNoPanel;
    // The flag given to the channel manager is the inverse of tag: 0 gives 1.
    return channels_->PauseResume(GetActiveChannel(), tag == 0 ? 1 : 0, 2);
}

int32_t CLivePanelDlg::ToggleRateDisplay() {
    if (!initialised_) return kPanelErrNoPanel;
    // rateTimer_ changes only when SetTimer or KillTimer succeeds. A failure leaves the display as
    // it was and returns its own error code.
    if (!rateTimer_) {
        if (::SetTimer(hwnd_, kRateTimer, 1000, nullptr) == 0) return kPanelErrTimerSet;
        rateTimer_ = true;
        return 0;
    }
    if (!::KillTimer(hwnd_, kRateTimer)) return kPanelErrTimerKill;
    rateTimer_ = false;
    // Stopping also empties status slot 1, where the rates were shown.
    SetStatusText(1, "");
    return 0;
}

void CLivePanelDlg::OnRateTick() {
    int32_t kbps = 0, fps = 0;
    QX_STRKIT_Handle handle = nullptr;
    if (channels_ && channels_->GetHandle(GetActiveChannel(), &handle) == 0) {
        // A rate that cannot be read shows as 0, as does everything when there is no handle.
        if (QX_STRKIT_GetBitRate(handle, &kbps) != 0) kbps = 0;
        if (QX_STRKIT_GetFrameRate(handle, &fps) != 0) fps = 0;
    }
    SetStatusText(1, RateLabel(kbps, fps).c_str());
}

// ---- context menu ----------------------------------------------------------------

int32_t CLivePanelDlg::BuildContextMenu(HMENU menu) {
    const int32_t slot = GetActiveChannel();
    // Answers -1 (no menu) while the panel is busy drawing, waiting on a request, in full screen
    // or on a set-up page. It does the same when the slot has no URL; the range check comes first
    // so urlSet_ is indexed only for slots below maxChannels_.
    if (!channels_ || !panes_ || drawing_ || requestPending_ || fullScreen_ || setupKind_ != 0 ||
        slot < 0 || slot >= maxChannels_ || urlSet_[slot] != 1) {
        return -1;
    }
    // The preset 1 labels the item "call" when the talk state cannot be read.
    int32_t talk = 1;
    channels_->GetState(slot, 2, &talk);
    const struct {
        UINT command, text;
    } items[] = {{ID_MENU_RECORD, Recording(slot) ? UINT(IDS_STOP_REC) : UINT(IDS_REC)},
                 {ID_MENU_CAPTURE, IDS_CAPTURE},
                 {ID_MENU_TALK, talk == 0 ? UINT(IDS_STOP_CALL) : UINT(IDS_CALL)},
                 {ID_MENU_CONNECT, Connected(slot) ? UINT(IDS_DISCONNECT) : UINT(IDS_CONNECT)}};
    for (const auto& item : items) {
        ::AppendMenuA(menu, MF_STRING, item.command, wf::String::Load(item.text).c_str());
    }
    return 0;
}

void CLivePanelDlg::OnContextCommand(UINT command) {
    const int32_t slot = GetActiveChannel();
    switch (command) {
        case ID_MENU_RECORD:
            // A user call with mode 0, so it toggles: it stops a recording or asks for a file.
            Record(0, 1, slot);
            break;
        case ID_MENU_CAPTURE:
            if (host_ != nullptr) host_->OnPanelSnapshot();
            break;
        case ID_MENU_TALK:
            ToggleTalk();
            break;
        case ID_MENU_CONNECT:
            // A slot the supervisor is reconnecting gets a message instead of a connect or
            // disconnect.
            if (supervisor_ && supervisor_->IsReconnecting(slot) == 1) {
                wf::ShowMessage(hwnd_, "the channel is reconntecting!", MB_OK, "Alarming");
            } else if (Connected(slot)) {
                // The supervisor's connected word is cleared before the disconnect runs.
                if (supervisor_) supervisor_->SetConnected(slot, 0);
                Disconnect(1, slot);
            } else {
                Connect(slot);
            }
            break;
        default:
            break;
    }
}

}  // namespace panoctl
