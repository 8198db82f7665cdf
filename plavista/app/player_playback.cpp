// The main window's playback: opening, the buttons, the sliders, the
// position poll and the library's state reports.
#include "language.h"
#include "plavista/open_rules.h"
#include "plavista/resource.h"
#include "player_dlg.h"
#include "snapshot_dlg.h"
#include "winframe/prompts.h"

// After the window headers the class layer brings.
#include <mmsystem.h>
#include <shellapi.h>

namespace plavista {

// Asks the library for the player state. A failed query returns 0, so callers treat it the same as
// a reported state 0.
int CPlayerDlg::State() const {
    int s = 0;
    if (api_.GetState(player_h_, QX_PLAYER_STATE_TYPE_PLAYER, &s) != 0) return 0;
    return s;
}

// Besides closing the file, clears everything taken from it: the slider is disabled, the seek and
// raw flags are dropped and the attributes are zeroed. LayoutTimeBar rebuilds the time labels from
// rawStream_ and fileAttr_, so after this they come from zeroed durations.
void CPlayerDlg::CloseFileAndReset() {
    api_.CloseFile(player_h_);
    position_.Enable(false);
    seekable_ = false;
    rawStream_ = false;
    fileAttr_ = QX_PLAYER_FileAttr{};
}

// Reads the state again after each stop, because a stop can leave the player in another state. A
// player in state 3 or 1 is stopped and closed; if it then reports 2 or 5 it is stopped and closed
// again. State 4 is only closed. Every path that gets past the handle check ends with rawStream_
// false.
void CPlayerDlg::StopAndClose() {
    if (player_h_ == nullptr) return;
    int s = State();
    if (s == 3 || s == 1) {
        api_.Stop(player_h_);
        CloseFileAndReset();
    }
    s = State();
    if (s == 2 || s == 5) {
        api_.Stop(player_h_);
        CloseFileAndReset();
    }
    if (State() == 4) CloseFileAndReset();
    rawStream_ = false;
}

// The draw window is handed over before OpenFile. On failure it shows a message chosen by the
// error code and returns false, leaving the attributes and flags as StopAndClose left them. On
// success the seek flag comes from the file's attributes and the title shows the path.
bool CPlayerDlg::OpenAndAttachFile(const std::string& path) {
    api_.SetDrawWnd(player_h_, Item(IDC_VIDEO));
    const int code = api_.OpenFile(player_h_, path.c_str());
    if (code != 0) {
        if (code == QX_PLAYER_ERR_OPEN_FILE) {
            wf::ShowMessage(hwnd_, "Cann't Open File.\r\n", MB_OK, "Info");
            wf::ShowMessage(hwnd_, "Open file Failed.\r\n", MB_OK, "Info");
        } else if (code == QX_PLAYER_ERR_UNSUPPORTED) {
            wf::ShowMessage(hwnd_, "The stream not support.\r\n", MB_OK, "Info");
        } else {
            wf::ShowMessage(hwnd_, "Open file Failed.\r\n", MB_OK, "Info");
        }
        return false;
    }
    api_.GetFileAttr(player_h_, &fileAttr_);
    seekable_ = fileAttr_.Seekable != 0;
    position_.Enable(true);
    SetItemText(IDC_TITLE, path);
    return true;
}

// Whether the file is raw is decided from the path alone, before the current file is stopped. The
// watermark key is passed on every open with an enable flag of 0 or 1. The OSD and log switches
// are sent only while the watermark is enabled.
void CPlayerDlg::OpenMediaFile(const std::string& path) {
    const bool raw = plavista::IsRawStream(path);
    StopAndClose();
    api_.SetWatermarkKey(player_h_, watermark_ ? 1 : 0, watermarkKey_.c_str());
    if (watermark_) {
        if (watermarkOsd_) api_.EnableWatermarkOSD(player_h_, 1);
        if (watermarkLog_) {
            // A log path that does not fit is not handed on.
            if (auto log = WatermarkLogPath(watermarkDir_, path))
                api_.EnableWatermarkLOG(player_h_, 1, log->c_str());
        }
    }
    // Reads the library's current video attributes, then writes fixed sizes, bit rate and frame
    // rate over them. The codec type is forced only for raw streams. All of this is set before
    // OpenFile.
    QX_PLAYER_VideoAttr v{};
    api_.GetMediaAttr(player_h_, QX_PLAYER_ATTR_VIDEO, &v);
    if (raw) v.Type = QX_PLAYER_VIDEO_H264;
    v.Height = 1280;
    v.Width = 2048;
    v.BitRate = 5120000;
    v.FrameRate = 30;
    api_.SetMediaAttr(player_h_, QX_PLAYER_ATTR_VIDEO, &v);
    // On a failed open nothing plays, and rawStream_ stays false from StopAndClose.
    if (!OpenAndAttachFile(path)) return;
    // Set only after a successful open, so the time labels here and in LayoutTimeBar describe this
    // file.
    rawStream_ = raw;
    SetItemText(IDC_TIME_LEFT, LeftTimeText(raw));
    SetItemText(IDC_TIME_RIGHT,
                RightTimeText(raw, fileAttr_.DurationHours, fileAttr_.DurationMinutes,
                              fileAttr_.DurationSeconds));
    Invalidate();
    PlayFile();
}

// If Play fails, the speed level is left untouched. Otherwise it calls Slow once per level to get
// back to normal speed; for example, speedLevel_ 2 makes two Slow calls and ends at 0 with the 0
// label. If a Slow fails at level 1, the loop stops, the label is left unchanged and that Slow's
// code is returned.
int CPlayerDlg::PlayFile() {
    int code = api_.Play(player_h_);
    if (code != 0) return code;
    // Back to normal speed; a Slow the library refuses ends the walk.
    while (speedLevel_ != 0) {
        code = api_.Slow(player_h_);
        if (code != 0) break;
        --speedLevel_;
    }
    if (speedLevel_ == 0) SetItemText(IDC_SPEED, SpeedText(0));
    RepaintSpeed();
    return code;
}

void CPlayerDlg::RepaintSpeed() {
    RepaintItem(IDC_SPEED);
}

// Dispatches on the state. States 2 and 5 play, 3 pauses, and 4 reopens filePath_ from the start;
// any other state does nothing. For state 4 speedLevel_ is zeroed first, so the PlayFile inside
// OpenMediaFile makes no Slow calls.
void CPlayerDlg::OnPlayPause() {
    switch (State()) {
        case 2:
        case 5:
            PlayFile();
            break;
        case 3:
            api_.Pause(player_h_);
            break;
        case 4:
            speedLevel_ = 0;
            position_.Enable(true);
            OpenMediaFile(filePath_);
            break;
        default:
            break;
    }
}

// Stops and closes whatever the state. LayoutFrame then re-reads the state and shows the logo
// variant when it is 0 or 4. The poll is stopped so that no positions are posted for the closed
// file.
void CPlayerDlg::OnStop() {
    api_.Stop(player_h_);
    CloseFileAndReset();
    LayoutFrame(true);
    StopPositionTimer();
    Invalidate();
}

// Steps only in states 2, 3 and 5. The play button is repainted only when the step succeeds.
void CPlayerDlg::OnStep() {
    const int s = State();
    if (s != 2 && s != 3 && s != 5) return;
    if (api_.OneByOne(player_h_) == 0) Buttons(IDC_PLAY).Invalidate();
}

// speedLevel_ counts Fast steps and is kept in 0..3. The label changes only when Fast succeeds and
// the level is below 3.
void CPlayerDlg::OnFast() {
    if (api_.Fast(player_h_) != 0 || speedLevel_ >= 3) return;
    ++speedLevel_;
    SetItemText(IDC_SPEED, SpeedText(speedLevel_));
    RepaintSpeed();
}

// Mirrors OnFast: the counter never goes below 0, and the label changes only when Slow succeeds.
void CPlayerDlg::OnSlow() {
    if (api_.Slow(player_h_) != 0 || speedLevel_ <= 0) return;
    --speedLevel_;
    SetItemText(IDC_SPEED, SpeedText(speedLevel_));
    RepaintSpeed();
}

// The mute button's faces follow the new value after the toggle.
void CPlayerDlg::OnMute() {
    mute_ = !mute_;
    api_.SetMute(player_h_, QX_PLAYER_SOUND_PLAYBACK, mute_ ? 1 : 0);
    if (mute_)
        Buttons(IDC_MUTE).SetSkin(IDB_MUTED, IDB_MUTED_DOWN, IDB_MUTED_OVER, 0, 0, 0, 0, 0, 0);
    else
        Buttons(IDC_MUTE).SetSkin(IDB_SOUND, IDB_SOUND_DOWN, IDB_SOUND_OVER, 0, 0, 0, 0, 0, 0);
    Buttons(IDC_MUTE).Invalidate();
}

// Only in state 3. The buffer is allocated on first use and reused after that. size goes in as the
// buffer's capacity and comes back as the size of the image the library wrote; on failure nothing
// is shown.
void CPlayerDlg::OnSnapshot() {
    if (State() != 3) return;
    if (snapBuffer_.size() != kSnapBufferSize) snapBuffer_.assign(kSnapBufferSize, 0);
    int size = static_cast<int>(kSnapBufferSize);
    if (api_.SnapBMP(player_h_, snapBuffer_.data(), &size) != 0) return;
    ShowSnapshot(snapBuffer_.data(), size);
}

// Keeps its own copy of the bytes in lastSnapshot_ before the preview opens. The modal preview
// runs only if SetImage returns 0.
void CPlayerDlg::ShowSnapshot(const uint8_t* bmp, int size) {
    lastSnapshot_.assign(bmp, bmp + size);
    // Owned by this window: a save finds the capture folder through it.
    CSnapshotDlg preview(hwnd_);
    if (preview.SetImage(bmp, size) == 0) preview.RunModal();
}

// The volume slider's 0..100 position is turned into one value by VolumeFromSlider and sent to
// both channels. The position slider seeks only when the open file is seekable. Either way
// draggingPos_ is cleared, so the poll starts updating the slider again.
void CPlayerDlg::OnSliderMoved(UINT id) {
    if (id == IDC_VOLUME) {
        const int p = volume_.GetPos();
        volume_.SetPos(p);
        const int v = VolumeFromSlider(p);
        api_.SetVolume(player_h_, QX_PLAYER_SOUND_PLAYBACK, v, v);
    } else if (id == IDC_POSITION) {
        const int p = position_.GetPos();
        position_.SetPos(p);
        if (seekable_) {
            std::lock_guard<std::mutex> lock(seekLock_);
            api_.SetPlayPos(player_h_, p);
        }
        draggingPos_ = 0;
    }
}

// DragQueryFileA with index 0xFFFFFFFF returns the number of dropped files. The loop keeps the
// last path that fits, so with several files dropped the last acceptable one is opened. The drop
// handle is always released. If no path fits, filePath_ is left unchanged and nothing opens.
void CPlayerDlg::OnDroppedFiles(HDROP drop) {
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    std::string chosen;
    for (UINT i = 0; i < count; ++i) {
        // The length first: a path that does not fit is refused, not cut.
        const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        if (length == 0 || length > kMaxPath) continue;
        // One extra character for the terminator DragQueryFileA writes; resize then drops it.
        std::string path(length + 1, '\0');
        ::DragQueryFileA(drop, i, path.data(), length + 1);
        path.resize(length);
        chosen = path;
    }
    ::DragFinish(drop);
    if (chosen.empty()) return;
    filePath_ = chosen;
    OpenMediaFile(filePath_);
}

// true shows the pause faces, false the play faces.
void CPlayerDlg::SetPlaySkin(bool pause) {
    if (pause)
        Buttons(IDC_PLAY).SetSkin(IDB_PAUSE, IDB_PAUSE_DOWN, IDB_PAUSE_OVER, 0, 0, 0, 0, 0, 0);
    else
        Buttons(IDC_PLAY).SetSkin(IDB_PLAY, IDB_PLAY_DOWN, IDB_PLAY_OVER, 0, 0, 0, 0, 0, 0);
    Buttons(IDC_PLAY).Invalidate();
}

// Runs on the window thread, from the message PlayerStateCallback posts. Each player state sets
// the poll, the play face and the tip. State 5 starts the poll but shows the play face and leaves
// the tip as it was. State 4 also rewinds and disables the slider and resets the speed label. The
// bottom bar is repainted for every report, of any type.
void CPlayerDlg::OnStateReport(int type, int value) {
    if (type == QX_PLAYER_STATE_TYPE_PLAYER) {
        switch (value) {
            case 0:
                SetPlaySkin(false);
                Buttons(IDC_PLAY).SetTipText(GetLangText("IDS_TIP_PLAY").c_str());
                break;
            case 2:
                StopPositionTimer();
                SetPlaySkin(false);
                Buttons(IDC_PLAY).SetTipText(GetLangText("IDS_TIP_PLAY").c_str());
                break;
            case 3:
                StartPositionTimer();
                SetPlaySkin(true);
                Buttons(IDC_PLAY).SetTipText(GetLangText("IDS_TIP_PAUSE").c_str());
                break;
            case 4:
                StopPositionTimer();
                position_.SetPos(0);
                position_.Enable(false);
                SetPlaySkin(false);
                Buttons(IDC_PLAY).SetTipText(GetLangText("IDS_TIP_PLAY").c_str());
                SetItemText(IDC_SPEED, SpeedText(0));
                Invalidate();
                break;
            case 5:
                StartPositionTimer();
                SetPlaySkin(false);
                break;
            default:
                break;
        }
    }
    RepaintItem(IDC_BOTTOM_BAR);
}

// type and value travel as the message's wParam and lParam. When reportTo_ is null, the report is
// dropped.
int QX_STDCALL CPlayerDlg::PlayerStateCallback(QX_PLAYER_Handle, int type, int value, void* user) {
    // Any thread, possibly one the window thread is waiting for inside a
    // library call: post and return, never wait for the window.
    auto* self = static_cast<CPlayerDlg*>(user);
    if (HWND to = self->reportTo_.load()) ::PostMessageA(to, WM_PLAYER_STATE_REPORT, type, value);
    return 0;
}

// Stops any running timer first, so at most one is live. timerLive_ is set under the lock before
// the timer exists, so the first tick already sees it. The poll runs every 100 ms on the
// multimedia timer's thread, with this as its user data.
void CPlayerDlg::StartPositionTimer() {
    StopPositionTimer();
    {
        std::lock_guard<std::mutex> lock(timerLock_);
        timerLive_ = true;
    }
    timerId_ = ::timeSetEvent(100, timerRes_, &CPlayerDlg::PositionTimerProc,
                              reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
}

// Once timerLive_ is false under the lock, a tick that takes the lock afterwards returns without
// polling.
void CPlayerDlg::StopPositionTimer() {
    if (timerId_ != 0) ::timeKillEvent(timerId_);
    timerId_ = 0;
    // A poll already running finishes before this returns.
    std::lock_guard<std::mutex> lock(timerLock_);
    timerLive_ = false;
}

// The whole poll runs under timerLock_, which is what lets StopPositionTimer wait for it. A tick
// is skipped while the slider is being dragged or when the position query fails. The position goes
// to the window as wParam.
void CALLBACK CPlayerDlg::PositionTimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<CPlayerDlg*>(user);
    std::lock_guard<std::mutex> lock(self->timerLock_);
    if (!self->timerLive_ || self->draggingPos_ == 1) return;
    int p = 0;
    if (self->api_.GetPlayPos(self->player_h_, &p) != 0) return;
    if (HWND to = self->reportTo_.load()) ::PostMessageA(to, WM_PLAYER_POSITION, p, 0);
}

}  // namespace plavista
