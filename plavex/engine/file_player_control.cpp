// The control thread: carries out what the read thread asks (pause at the
// end of the data a growing file holds so far, play on once it has grown,
// the sound off at the end, report the end of the file), deciding against
// the engine's state under the control lock, as the caller's operations
// do, and acting by commands only: it never enters the public interface,
// which a caller's thread may be in at the same time. It serves every run
// of the other threads, so a report that leads the caller back into the
// engine on this thread (a close, a new play) never waits for the thread
// it runs on.
#include "file_player.h"

namespace plavex {

int32_t CFilePlayer::StartControl() {
    if (controlThread_.Joinable()) return 0;
    shared_.controlAsks.Clear();
    return controlThread_.Start([this] { ControlLoop(); }) ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

// On the control thread itself (a release from a report) the thread is let
// go and leaves once the report returns.
void CFilePlayer::QuitControl() {
    shared_.controlAsks.Post({Ask::kQuit, 0, 0});
    const bool self = controlThread_.IsCurrent();
    controlThread_.Join();
    if (!self) shared_.controlAsks.Clear();
}

void CFilePlayer::ControlLoop() {
    for (;;) {
        for (const ControlAsk& a : shared_.controlAsks.TakeAll()) {
            switch (a.what) {
                case Ask::kQuit:
                    return;
                case Ask::kPauseForGrowth:
                    PauseForGrowth(a);
                    break;
                case Ask::kResumeAfterGrowth:
                    ResumeAfterGrowth(a);
                    break;
                case Ask::kSoundOffAtEnd:
                    SoundOffAtEnd(a);
                    break;
                case Ask::kReportEnd:
                    ReportEnd(a);
                    break;
            }
        }
        shared_.controlAsks.Wait(plat::kWaitForever);
    }
}

// An ask is void once a stop or a new start has ended its run, or once the
// caller has commanded the read thread since it was made (a pause, a seek,
// a stop): the thread asks again if it still finds the same. Under the
// control lock.
bool CFilePlayer::Current(const ControlAsk& a) const {
    return control_.running && a.run == control_.run && a.commands == control_.commandsGiven;
}

// Under the control lock: paused at the end of what a growing file holds so
// far, the read thread looking for more.
bool CFilePlayer::WaitingForGrowth() const {
    return control_.running && control_.commanded == ReadCommand::kWatchGrowth;
}

// The caller takes the engine out of its wait for growth: paused, and the
// read thread stops looking. True when it was waiting.
bool CFilePlayer::StopWatchingGrowth() {
    std::lock_guard<std::mutex> hold(controlLock_);
    if (!WaitingForGrowth()) return false;
    Command(ReadCommand::kPause, RenderCommand::kPause);
    return true;
}

// The reader has met the end of what a growing file holds so far: the
// engine pauses there and the read thread watches for more. The caller
// hears nothing of it: to the caller the file plays on. A single step
// stays one: the render thread still waits for its picture (or has shown
// it), and the sound is off already.
void CFilePlayer::PauseForGrowth(const ControlAsk& a) {
    std::lock_guard<std::mutex> hold(controlLock_);
    if (!Current(a)) return;
    control_.stepOnGrowth = control_.commanded == ReadCommand::kStep;
    if (control_.stepOnGrowth) {
        CommandRead(ReadCommand::kWatchGrowth);
    } else {
        if (setting_.hasAudio && shared_.speed.load() == 0) setting_.sound->Stop();
        Command(ReadCommand::kWatchGrowth, RenderCommand::kPause);
    }
    state_.store(QX_PLAYER_STATE_FILE_READY);
}

// The file has grown: play on, or step on, unless the caller has taken the
// engine out of that wait meanwhile (a pause, a seek, a stop).
void CFilePlayer::ResumeAfterGrowth(const ControlAsk& a) {
    int32_t state = QX_PLAYER_STATE_FILE_PLAYING;
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        if (!Current(a) || !WaitingForGrowth() || shared_.follow.load() != 1) return;
        state = GoOnAfterGrowth();
        state_.store(state);
    }
    Report(state);
}

// Under the control lock: the state the engine goes on in. A sound output
// that fails to start leaves the engine paused, as it fails a caller's
// play, and that pause is reported.
int32_t CFilePlayer::GoOnAfterGrowth() {
    if (control_.stepOnGrowth) {
        CommandRead(ReadCommand::kStep);
        return QX_PLAYER_STATE_FILE_STEP;
    }
    if (PlayOn() == 0) return QX_PLAYER_STATE_FILE_PLAYING;
    Command(ReadCommand::kPause, RenderCommand::kPause);
    return QX_PLAYER_STATE_FILE_READY;
}

// The reader's sound is out at the end of the file: the output stops and
// empties, where every start and stop of it is decided.
void CFilePlayer::SoundOffAtEnd(const ControlAsk& a) {
    std::lock_guard<std::mutex> hold(controlLock_);
    if (Current(a)) SoundOff();
}

// The read thread has left its loop at the end of the file: the end is
// reported once, unless a stop has already claimed the end of this run.
void CFilePlayer::ReportEnd(const ControlAsk& a) {
    {
        std::lock_guard<std::mutex> hold(controlLock_);
        if (a.run != control_.run || control_.endClaimed) return;
        control_.endClaimed = true;
        // Whatever started it since the reader asked it off.
        SoundOff();
        state_.store(QX_PLAYER_STATE_FILE_STOPPED);
    }
    Report(QX_PLAYER_STATE_FILE_STOPPED);
}

}  // namespace plavex
