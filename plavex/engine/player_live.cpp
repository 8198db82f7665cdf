// Live mode of the player object: play, stop, input, recording and talk.
#include "player.h"
#include "state_table.h"
#include "stream_input.h"

namespace plavex {
namespace {

constexpr int32_t kMaxVideoCall = 7558400;  // exclusive
constexpr int32_t kMaxAudioCall = 7680;     // exclusive

}  // namespace

int32_t CPlayer::Play() {
    {
        HandleGuard::Scope hold(guard_);
        if (state_.load() == QX_PLAYER_STATE_IDLE) {
            if (!live_) return QX_PLAYER_ERR_NULL_PTR;
            live_->SetVideoAttr(&video_);
            live_->SetAudioAttr(&audio_);
            const int32_t result = live_->Start();
            if (result != 0) return result;
            SetPlayerState(QX_PLAYER_STATE_LIVE);
            return 0;
        }
    }
    return FileStep(kOpPlay, [](IFileEngine& file) { return file.Play(); });
}

// Live stop always ends idle; the part results do not change that. The
// request and the release run under the handle guard (they take the input
// path away); the talk's stop and the bounded wait for the engine thread run
// outside it, so a callback on those threads may still call into the player
// meanwhile. Stop from the engine thread itself (inside a callback) is
// refused.
int32_t CPlayer::StopLive() {
    {
        HandleGuard::Scope hold(guard_);
        const int32_t result = Check(kOpStop);
        if (result != 0) return result;
        if (!live_) return QX_PLAYER_ERR_NULL_PTR;
        if (live_->OnEngineThread()) return QX_PLAYER_ERR_STATE;
    }
    // Outside the guard, as StopTalk; it also closes a capture device that
    // a stop from inside the talk callback left open.
    if (talk_) talk_->StopTalk();
    {
        HandleGuard::Scope hold(guard_);
        if (recorder_ && recorder_->IsRecording() == 1) recorder_->StopRecord();
        live_->RequestStop();
    }
    if (!live_->WaitStopped(kLiveStopWaitMs)) return QX_PLAYER_ERR_STATE;
    HandleGuard::Scope hold(guard_);
    live_->StopAndRelease();
    SetPlayerState(QX_PLAYER_STATE_IDLE);
    return 0;
}

// File stop runs outside the guard: the file engine joins threads whose
// callbacks may call into the player.
int32_t CPlayer::Stop() {
    bool live = false;
    {
        HandleGuard::Scope hold(guard_);
        live = state_.load() <= QX_PLAYER_STATE_LIVE;
    }
    if (live) return StopLive();
    return FileStep(kOpStop, [](IFileEngine& file) { return file.Stop(); });
}

int32_t CPlayer::InputVideo(const uint8_t* data, int32_t length, uint32_t tsLow, uint32_t tsHigh) {
    if (data == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (length < 1 || length >= kMaxVideoCall) return QX_PLAYER_ERR_INVALID_ARG;
    HandleGuard::Scope hold(guard_);
    const int32_t result = Check(kOpInputVideo);
    if (result != 0) return result;
    if (!live_) return QX_PLAYER_ERR_NULL_PTR;
    return live_->InputVideo(data, length, tsLow, tsHigh);
}

int32_t CPlayer::InputAudio(const uint8_t* data, int32_t length, uint32_t tsLow, uint32_t tsHigh) {
    if (data == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (length < 1 || length >= kMaxAudioCall) return QX_PLAYER_ERR_INVALID_ARG;
    HandleGuard::Scope hold(guard_);
    const int32_t result = Check(kOpInputAudio);
    if (result != 0) return result;
    if (!live_) return QX_PLAYER_ERR_NULL_PTR;
    return live_->InputAudio(data, length, tsLow, tsHigh);
}

int32_t CPlayer::StartRecord(const char* path, int32_t format, int32_t mode) {
    if (path == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (mode < QX_PLAYER_RECORD_AV || mode > QX_PLAYER_RECORD_AUDIO) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    HandleGuard::Scope hold(guard_);
    const int32_t result = Check(kOpStartRecord);
    if (result != 0) return result;
    if (!recorder_) return QX_PLAYER_ERR_NULL_PTR;
    if (recordState_.load() == 1) return QX_PLAYER_ERR_STATE;
    recorder_->SetMediaAttr(&video_, &audio_);
    return recorder_->StartRecord(path, format, mode);
}

int32_t CPlayer::StopRecord() {
    HandleGuard::Scope hold(guard_);
    const int32_t result = Check(kOpStopRecord);
    if (result != 0) return result;
    if (!recorder_) return QX_PLAYER_ERR_NULL_PTR;
    return recorder_->StopRecord();
}

// A talk start that fails (no capture device, a codec the record does not
// name) returns its code; the volume and mute steps run only for a started
// talk. A start while talking is refused before anything is touched: the
// capture thread reads the running talk's callback and user pointer.
int32_t CPlayer::StartTalk(QX_PLAYER_TalkCallBackFn fn, void* user) {
    if (fn == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    HandleGuard::Scope hold(guard_);
    int32_t result = Check(kOpStartTalk);
    if (result != 0) return result;
    if (state_.load() != QX_PLAYER_STATE_LIVE) return QX_PLAYER_ERR_STATE;
    if (talkState_.load() == 1) return QX_PLAYER_ERR_STATE;
    if (!talk_) return QX_PLAYER_ERR_NULL_PTR;
    if (talk_->IsTalking() != 0) return QX_PLAYER_ERR_STATE;
    talkFn_ = fn;
    talkUser_ = user;
    talk_->SetTalkAttr(&talkAudio_);
    if ((result = talk_->StartTalk(this)) != 0) return result;
    talk_->GetMicVolume(&talkLeft_, &talkRight_);
    talk_->SetMicVolume(talkLeft_, talkRight_);
    return talk_->SetMute(talkMute_);
}

// The talk's stop waits for a talk frame's delivery in flight, whose
// callback may call into the player: it runs outside the guard.
int32_t CPlayer::StopTalk() {
    {
        HandleGuard::Scope hold(guard_);
        const int32_t result = Check(kOpStopTalk);
        if (result != 0) return result;
        if (state_.load() != QX_PLAYER_STATE_LIVE) return QX_PLAYER_ERR_STATE;
        if (!talk_) return QX_PLAYER_ERR_NULL_PTR;
    }
    return talk_->StopTalk();
}

// The snapshot waits up to a second for the renderer outside the guard, so
// the live input that brings the picture keeps flowing meanwhile.
int32_t CPlayer::CheckSnapshot(int32_t op) {
    // On the engine thread the picture it waits for would never come.
    if (live_ && live_->OnEngineThread()) return QX_PLAYER_ERR_STATE;
    HandleGuard::Scope hold(guard_);
    const int32_t result = Check(op);
    if (result != 0) return result;
    return snapshot_ ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CPlayer::SnapBmp(uint8_t* buffer, int32_t* size) {
    if (buffer == nullptr || size == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (*size < 15178806) return QX_PLAYER_ERR_INVALID_ARG;
    const int32_t result = CheckSnapshot(kOpSnapBmp);
    return result != 0 ? result : snapshot_->Take(0, buffer, size, 50);
}

int32_t CPlayer::SnapJpeg(uint8_t* buffer, int32_t* size, int32_t quality) {
    if (buffer == nullptr || size == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (*size < 7589376 || quality < 1 || quality > 100) return QX_PLAYER_ERR_INVALID_ARG;
    const int32_t result = CheckSnapshot(kOpSnapJpeg);
    return result != 0 ? result : snapshot_->Take(1, buffer, size, quality);
}

}  // namespace plavex
