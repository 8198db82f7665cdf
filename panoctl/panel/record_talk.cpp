// What the user does with a channel: recording, snapshots, talk, mute,
// pause and the rate display.
#include "panel/record_talk.h"

#include <shlwapi.h>

#include <ctime>

#include "channels/channel_manager.h"
#include "panel/panel_resource.h"
#include "panel/panel_texts.h"
#include "panel/skin_buttons.h"
#include "winframe/prompts.h"

namespace panoctl {
namespace {

// The record dialog is offered again after each refused path, a bounded
// number of times.
constexpr int kRecordDialogRounds = 50;

// Builds the record file's name from the local wall-clock time at the moment of the call;
// localtime_s fills a zeroed tm, and RecordFileName turns it into the name.
std::string LocalRecordName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return RecordFileName(local);
}

}  // namespace

// True only when a manager exists, the kind-1 state query returns 0 and the state it reports is 0;
// the start value 1 counts as not recording.
bool SlotRecording(ChannelManager* channels, int32_t slot) {
    int32_t state = 1;
    return channels != nullptr && channels->GetState(slot, 1, &state) == 0 && state == 0;
}

// A null manager gives an empty host, which callers read as no camera.
std::string SlotHost(ChannelManager* channels, int32_t slot) {
    return channels != nullptr ? channels->TargetOf(slot).host : std::string();
}

// Connected means the kind-0 query succeeds with a state in 0..3; the start value 5 lies outside
// that range. Record treats 4 and above as not connected, so both split the states the same way.
bool SlotConnected(ChannelManager* channels, int32_t slot) {
    int32_t state = 5;
    return channels != nullptr && channels->GetState(slot, 0, &state) == 0 && state >= 0 &&
           state <= 3;
}

// site_ is kept, not owned; every method reaches the window, the channels and the panes through
// it.
RecordTalk::RecordTalk(PanelSite* site) : site_(site) {}

RecordTalk::~RecordTalk() = default;

// Both buttons start with the muted and idle-talk faces until RefreshIndicators or a toggle
// changes them.
void RecordTalk::Attach(HWND dialog) {
    mute_.reset(MakeImageButton(IDC_MUTE, dialog, IDB_MUTED, IDB_MUTED_DOWN));
    talk_.reset(MakeImageButton(IDC_TALK, dialog, IDB_TALK, IDB_TALK_DOWN));
}

// Each timer is killed only if this object set it, and the flags are cleared so a later Attach
// starts fresh. The talking mask is dropped without closing talk on the channels.
void RecordTalk::Release() {
    if (rateTimer_) ::KillTimer(site_->PanelWindow(), kRateTimer);
    rateTimer_ = false;
    if (talkTimer_) ::KillTimer(site_->PanelWindow(), kTalkTimer);
    talkTimer_ = false;
    talkingSlots_ = 0;
    mute_.reset();
    talk_.reset();
}

bool RecordTalk::Ready() const {
    return site_->Channels() != nullptr && site_->Panes() != nullptr;
}

// Status slot 2 holds the recording mark ("Rec" from RefreshIndicators); only the active slot
// clears it, because the status bar shows that slot alone.
void RecordTalk::ClearRecStatusIfActive(int32_t slot) {
    if (slot == site_->GetActiveChannel()) site_->SetStatusText(2, "");
}

// ---- recording -----------------------------------------------------------------

int32_t RecordTalk::StartRecord(int32_t slot, const std::string& path, int32_t mode) {
    // recordPath_ keeps the last path handed to Rec, whether or not the start succeeds.
    recordPath_ = path;
    return site_->Channels()->Rec(slot, path.c_str(), 4, mode);
}

// Each round opens a save dialog for an .avi file. Cancel ends the loop at once with
// kPanelErrCancelled. A path that RecordPathProblem rejects shows the reason, and the dialog opens
// again. After kRecordDialogRounds refusals the result is also kPanelErrCancelled.
int32_t RecordTalk::ChooseRecordPath(const std::string& name, std::string* path) {
    for (int round = 0; round < kRecordDialogRounds; ++round) {
        wf::FileDialogRequest request;
        request.open = false;
        request.defaultName = name;
        request.defaultExtension = "avi";
        request.filter = "Avi files (*.avi)|*.avi||";
        if (!wf::CurrentPrompts().FileDialog(site_->PanelWindow(), &request))
            return kPanelErrCancelled;
        // The file-exists test is passed in as a lambda, so RecordPathProblem holds the rule and
        // this file supplies only the disk check.
        const std::string problem = RecordPathProblem(request.path, [](const std::string& f) {
            return ::PathFileExistsA(f.c_str()) != FALSE;
        });
        if (problem.empty()) {
            *path = request.path;
            return 0;
        }
        wf::ShowMessage(site_->PanelWindow(), problem);
    }
    return kPanelErrCancelled;
}

int32_t RecordTalk::Record(int32_t slot, int32_t mode) {
    ChannelManager* channels = site_->Channels();
    int32_t state = 5;
    // A failed state query counts as not connected, just like a state of 4 or more.
    if (channels->GetState(slot, 0, &state) != 0 || state >= 4) return kPanelErrNotConnected;
    // mode 3 on a slot that is not recording still goes to StopRec, and its result is returned.
    // The status mark is cleared only when the stop succeeds.
    if (SlotRecording(channels, slot) || mode >= 3) {
        const int32_t result = channels->StopRec(slot);
        if (result == 0) ClearRecStatusIfActive(slot);
        return result;
    }
    const std::string name = LocalRecordName();
    // Resuming skips the dialog and reuses recordFolder_, which the last chosen path or RecordAll
    // set. While recordFolder_ is still empty, the bare name is used.
    if (site_->ResumingRecord(slot)) return StartRecord(slot, recordFolder_ + name, mode);
    std::string path;
    const int32_t chosen = ChooseRecordPath(name, &path);
    if (chosen != 0) return chosen;
    // The user asked for this recording: if the disk refuses it, say why.
    diskLow_.Rearm(slot);
    // Kept so a later resumed recording lands in the same folder as this one.
    recordFolder_ = FolderOf(path);
    return StartRecord(slot, path, mode);
}

int32_t RecordTalk::RecordAll(int32_t mode, int32_t start, int32_t count,
                              const std::atomic<bool>& connectAllStopping) {
    ChannelManager* channels = site_->Channels();
    if (channels == nullptr) return kPanelErrNoPanel;
    // Nothing starts while a stop-all runs or connect-all is stopping.
    if (stopAllRunning_ || connectAllStopping) return kPanelErrNoPanel;
    if (start == 1) {
        const std::string name = LocalRecordName();
        recordPath_ = "d:\\" + name;
        recordFolder_ = "d:\\";
        // failure starts as not connected, so a loop that runs zero times or breaks at once still
        // reports an error. Example: count 4 with slots 0 and 2 started returns 0; all four
        // failing returns the last failure code.
        int32_t started = 0, failure = kPanelErrNotConnected;
        for (int32_t slot = 0; slot < count; ++slot) {
            if (stopAllRunning_ || connectAllStopping) break;
            const int32_t result = channels->Rec(slot, recordPath_.c_str(), 4, mode);
            if (result == 0) {
                ++started;
            } else {
                failure = result;
            }
        }
        // Nothing recording is a failure the page is told about.
        return started > 0 ? 0 : failure;
    }
    // The flag, set around the loop, makes a concurrent start break out and lets StoppingAll
    // report the stop. The stop covers slots 0..15 whatever count a start used.
    stopAllRunning_ = true;
    for (int32_t slot = 0; slot < 16; ++slot) {
        if (channels->StopRec(slot) == 0) ClearRecStatusIfActive(slot);
    }
    stopAllRunning_ = false;
    return 0;
}

// ---- snapshot, talk, mute, pause, rate -------------------------------------------

int32_t RecordTalk::Snap(uint8_t* buffer, int32_t* size) {
    // The picture of the active slot goes into the caller's buffer; size is passed through to the
    // channel manager.
    if (!Ready()) return kPanelErrNoPanel;
    return site_->Channels()->Snap(site_->GetActiveChannel(), 1, buffer, size, 0);
}

int32_t RecordTalk::ToggleTalk(TalkBy by) {
    if (!Ready()) return kPanelErrNoPanel;
    const int32_t slot = site_->GetActiveChannel();
    int32_t state = 1;
    // The kind-2 query reads the talk state. If it fails, the button goes back to the idle face.
    // State 0 means talk runs, so the next step stops it without asking.
    if (site_->Channels()->GetState(slot, 2, &state) != 0) {
        SetImageFaces(talk_.get(), IDB_TALK, IDB_TALK_DOWN);
        return kPanelErrNotConnected;
    }
    if (state == 0) return StopTalk(slot);
    if (by == TalkBy::kScript) {
        // Any non-zero answer from the consent check is returned as it is.
        if (const int32_t refused = ScriptTalkAllowed(slot)) return refused;
    }
    return StartTalk(slot);
}

// The question names the camera the talk goes to: the address in the URL
// the slot's session holds, which the talk reads. The question's modal loop
// lets the page go on: after it the panel, its active slot or the slot's
// URL may have changed, and the answer was about the URL's camera.
int32_t RecordTalk::ScriptTalkAllowed(int32_t slot) {
    // target is copied before the question, so the later comparison notices a URL change that
    // happened during the modal loop.
    const StreamTarget target = site_->Channels()->TargetOf(slot);
    const std::string& camera = target.host;
    // consent_.Ask decides whether to ask; the lambda only maps a Yes press to true.
    const TalkConsent::Answer answer = consent_.Ask(camera, [this](const std::string& question) {
        return wf::ShowMessage(site_->PanelWindow(), question, MB_YESNO | MB_ICONQUESTION,
                               kTalkConsentCaption) == IDYES;
    });
    // Only an explicit refusal is logged; any answer other than agreed blocks the talk.
    if (answer == TalkConsent::Answer::kRefused) site_->Log(TalkRefusalLine(camera));
    if (answer != TalkConsent::Answer::kAgreed) return kPanelErrRefused;
    // After the modal loop the panel must still be ready, with the same active slot and the same
    // target; otherwise the yes no longer applies.
    if (!Ready() || site_->GetActiveChannel() != slot ||
        site_->Channels()->TargetOf(slot) != target)
        return kPanelErrNotConnected;
    return 0;
}

int32_t RecordTalk::StartTalk(int32_t slot) {
    const int32_t result = site_->Channels()->Talk(slot, 0);
    // The slot is marked talking only when Talk returns 0.
    MarkTalking(slot, result == 0);
    return result;
}

int32_t RecordTalk::StopTalk(int32_t slot) {
    const int32_t result = site_->Channels()->CloseTalk(slot);
    // After a failed close the slot stays marked, so the button and the timer still follow talk
    // that runs.
    MarkTalking(slot, result != 0);
    return result;
}

// The button's face follows the active slot; the talk timer runs while any
// slot talks, so that talk the camera ended stops showing.
void RecordTalk::MarkTalking(int32_t slot, bool talking) {
    // Example: slot 3 gives bit 8; the & 31 keeps the shift in range, and OnTalkTick reads only
    // bits 0..15.
    const uint32_t bit = 1u << (uint32_t(slot) & 31u);
    talkingSlots_ = talking ? talkingSlots_ | bit : talkingSlots_ & ~bit;
    // Talk on a non-active slot only sets its bit; the button's face is left alone.
    if (slot == site_->GetActiveChannel()) {
        if (talking) {
            SetImageFaces(talk_.get(), IDB_TALKING, IDB_TALKING_DOWN);
        } else {
            SetImageFaces(talk_.get(), IDB_TALK, IDB_TALK_DOWN);
        }
    }
    if (talkingSlots_ != 0 && !talkTimer_) {
        // talkTimer_ is true only if SetTimer succeeded, so a failed start is tried again at the
        // next MarkTalking while a slot talks.
        talkTimer_ = ::SetTimer(site_->PanelWindow(), kTalkTimer, kTalkFollowMs, nullptr) != 0;
    } else if (talkingSlots_ == 0 && talkTimer_) {
        ::KillTimer(site_->PanelWindow(), kTalkTimer);
        talkTimer_ = false;
    }
}

// A marked slot is dropped when there is no manager, its talk query fails or the state is not 0.
// MarkTalking stops the timer once the mask empties.
bool RecordTalk::OnTalkTick() {
    ChannelManager* channels = site_->Channels();
    for (int32_t slot = 0; slot < 16; ++slot) {
        if ((talkingSlots_ & (1u << uint32_t(slot))) == 0) continue;
        int32_t state = 1;
        if (channels == nullptr || channels->GetState(slot, 2, &state) != 0 || state != 0)
            MarkTalking(slot, false);
    }
    return Talking();
}

int32_t RecordTalk::ToggleMute() {
    if (!Ready()) return kPanelErrNoPanel;
    ChannelManager* channels = site_->Channels();
    const int32_t slot = site_->GetActiveChannel();
    int32_t soundOn = -1;
    // GetMute's value 1 means sound on. It becomes 0, with the muted face. A value of 0 becomes 1,
    // with the sound face. A failed query or any other value changes nothing and returns the
    // query's result; the start value -1 is neither 0 nor 1.
    int32_t result = channels->GetMute(slot, 0, &soundOn);
    if (result == 0 && soundOn == 1) {
        result = channels->SetMute(slot, 0, 0);
        if (result == 0) SetImageFaces(mute_.get(), IDB_MUTED, IDB_MUTED_DOWN);
    } else if (result == 0 && soundOn == 0) {
        result = channels->SetMute(slot, 0, 1);
        if (result == 0) SetImageFaces(mute_.get(), IDB_SOUND, IDB_SOUND_DOWN);
    }
    // The button repaints in every case, so its face matches whatever the branches set.
    if (mute_) mute_->Invalidate();
    return result;
}

void RecordTalk::RefreshIndicators() {
    ChannelManager* channels = site_->Channels();
    const int32_t slot = site_->GetActiveChannel();
    int32_t soundOn = 0;
    if (channels != nullptr && slot >= 0) {
        // The sound of the active slot is forced off, then read back; the face follows the read,
        // so it shows muted unless the read reports 1. With no manager or no active slot, the face
        // is muted.
        channels->SetMute(slot, 0, 0);
        channels->GetMute(slot, 0, &soundOn);
        if (SlotRecording(channels, slot)) site_->SetStatusText(2, "Rec");
    }
    if (soundOn == 1) {
        SetImageFaces(mute_.get(), IDB_SOUND, IDB_SOUND_DOWN);
    } else {
        SetImageFaces(mute_.get(), IDB_MUTED, IDB_MUTED_DOWN);
    }
}

int32_t RecordTalk::PauseVideo(int32_t tag) {
    if (!Ready()) return kPanelErrNoPanel;
    QX_STRKIT_Handle handle = nullptr;
    if (site_->Channels()->GetHandle(site_->GetActiveChannel(), &handle) != 0)
        return kPanelErrNoPanel;
    // Tag 0 resumes and any other tag pauses, on the handle of the active slot. A failed handle
    // lookup reports no panel.
    return tag == 0 ? QX_STRKIT_Resume(handle, 1) : QX_STRKIT_Pause(handle, 1);
}

int32_t RecordTalk::PauseAudio(int32_t tag) {
    if (!Ready()) return kPanelErrNoPanel;
    // Tag 0 is passed to PauseResume as 1, and any other tag as 0.
    return site_->Channels()->PauseResume(site_->GetActiveChannel(), tag == 0 ? 1 : 0, 2);
}

int32_t RecordTalk::ToggleRateDisplay() {
    if (!site_->Initialised()) return kPanelErrNoPanel;
    if (!rateTimer_) {
        // The rate display runs on a one-second timer on the panel's window.
        if (::SetTimer(site_->PanelWindow(), kRateTimer, 1000, nullptr) == 0)
            return kPanelErrTimerSet;
        rateTimer_ = true;
        return 0;
    }
    // A failed kill leaves rateTimer_ true, so the flag still matches the window's timer.
    if (!::KillTimer(site_->PanelWindow(), kRateTimer)) return kPanelErrTimerKill;
    rateTimer_ = false;
    site_->SetStatusText(1, "");
    return 0;
}

void RecordTalk::OnRateTick() {
    int32_t kbps = 0, fps = 0;
    QX_STRKIT_Handle handle = nullptr;
    ChannelManager* channels = site_->Channels();
    // With no manager or handle, or after a failed read, the status shows 0 for that rate.
    if (channels != nullptr && channels->GetHandle(site_->GetActiveChannel(), &handle) == 0) {
        if (QX_STRKIT_GetBitRate(handle, &kbps) != 0) kbps = 0;
        if (QX_STRKIT_GetFrameRate(handle, &fps) != 0) fps = 0;
    }
    site_->SetStatusText(1, RateLabel(kbps, fps).c_str());
}

}  // namespace panoctl
