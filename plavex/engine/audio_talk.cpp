#include "audio_talk.h"

#include <chrono>
#include <cstring>
#include <new>

namespace plavex {
namespace {

// How long StopTalk waits for a delivery in progress before it lets the
// encoder be.
constexpr std::chrono::milliseconds kDeliveryWait{1000};

}  // namespace

CTalk::CTalk(IPlayerStateSink* listener, std::unique_ptr<CCaptureDevice> capture)
    : listener_(listener), capture_(std::move(capture)) {}

CTalk::~CTalk() {
    CleanUp();
}

int32_t CTalk::SetTalkAttr(const QX_PLAYER_AudioAttr* audio) {
    if (talking_.load()) return QX_PLAYER_ERR_STATE;
    if (audio == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    talkAttr_ = audio;
    captureFormat_ = QX_PLAYER_AudioAttr{};
    captureFormat_.Type = QX_PLAYER_AUDIO_PCM;
    captureFormat_.SampleRate = audio->SampleRate;
    captureFormat_.BitsPerSample = 16;
    captureFormat_.Channels = audio->Channels;
    captureFormat_.BlockAlign = audio->Channels * 2;
    captureFormat_.BitRate = audio->SampleRate * captureFormat_.BlockAlign * 8;
    return 0;
}

int32_t CTalk::StartTalk(IPlayerTalkSink* sink) {
    if (talking_.load()) return QX_PLAYER_ERR_STATE;
    if (!capture_ || talkAttr_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    int32_t result = capture_->SetFormat(&captureFormat_);
    if (result != 0) return result;
    encoder_.reset(new (std::nothrow) CAudioEncodeManager);
    if (!encoder_) return QX_PLAYER_ERR_NULL_PTR;
    if ((result = encoder_->CreateEncoder(talkAttr_)) != 0) {
        CleanUp();
        return result;
    }
    output_.reset(new (std::nothrow) CMediaBuffer(kOutputBytes));
    silent_.assign(kAudioEncodeInputMax, 0);
    if (!output_ || !output_->HasStorage() || sink == nullptr) {
        CleanUp();
        return QX_PLAYER_ERR_NULL_PTR;
    }
    sink_.store(sink);
    talking_.store(true);
    if ((result = capture_->Start(this)) != 0) {
        CleanUp();
        return result;
    }
    SetTalkState(true);
    return 0;
}

int32_t CTalk::StopTalk() {
    if (!talking_.load()) return QX_PLAYER_ERR_STATE;
    if (OnCaptureThread()) return QX_PLAYER_ERR_STATE;
    CleanUp();
    SetTalkState(false);
    return 0;
}

void CTalk::CleanUp() {
    sink_.store(nullptr);
    if (capture_) capture_->Stop();
    talking_.store(false);
    // A delivery still running (its capture wait ran out) keeps the encoder.
    if (!encodeLock_.try_lock_for(kDeliveryWait)) return;
    if (encoder_) encoder_->DestroyEncoder();
    encoder_.reset();
    output_.reset();
    encodeLock_.unlock();
}

int32_t CTalk::GetState(uint32_t* out) const {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *out = talking_.load() ? 1 : 0;
    return 0;
}

int32_t CTalk::SetMute(int32_t mute) {
    if (mute != 0 && mute != 1) return QX_PLAYER_ERR_INVALID_ARG;
    mute_.store(mute);
    return 0;
}

bool CTalk::OnCaptureThread() const {
    return capture_ && capture_->InCallbackHere();
}

void CTalk::SetTalkState(bool talking) {
    if (listener_ != nullptr) listener_->ReportState(QX_PLAYER_STATE_TYPE_TALK, talking ? 1 : 0);
}

// Muting silences the microphone's PCM before it is encoded, so that every
// codec sends its own silence.
int32_t CTalk::OnCaptured(CMediaBuffer* buffer) {
    if (!talking_.load()) return QX_PLAYER_ERR_STATE;
    std::lock_guard<std::timed_mutex> hold(encodeLock_);
    IPlayerTalkSink* sink = sink_.load();
    if (buffer == nullptr || !encoder_ || sink == nullptr || !output_) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    CMediaBuffer in;
    in.frame = buffer->frame;
    if (mute_.load() != 0 && in.frame.length <= silent_.size()) in.frame.data = silent_.data();
    output_->frame = MediaFrameRecord{};
    const int32_t result = encoder_->Encode(&in, output_.get());
    if (result != 0) return result;
    return sink->DeliverTalk(output_.get());
}

int32_t CTalk::SetMicVolume(int32_t left, int32_t) {
    return capture_ ? capture_->SetMicVolume(static_cast<uint32_t>(left)) : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CTalk::SetSpeakerVolume(int32_t left, int32_t) {
    return capture_ ? capture_->SetSpeakerVolume(static_cast<uint32_t>(left))
                    : QX_PLAYER_ERR_NULL_PTR;
}

// The values are written only when the mixer gave them.
int32_t CTalk::ReadVolume(int32_t (CCaptureDevice::*read)(uint32_t*, uint32_t*), int32_t* left,
                          int32_t* right) {
    if (!capture_) return QX_PLAYER_ERR_NULL_PTR;
    uint32_t l = 0, r = 0;
    const int32_t result = (capture_.get()->*read)(&l, &r);
    if (result != 0) return result;
    if (left != nullptr) *left = static_cast<int32_t>(l);
    if (right != nullptr) *right = static_cast<int32_t>(r);
    return 0;
}

int32_t CTalk::GetMicVolume(int32_t* left, int32_t* right) {
    return ReadVolume(&CCaptureDevice::GetMicVolume, left, right);
}

int32_t CTalk::GetSpeakerVolume(int32_t* left, int32_t* right) {
    return ReadVolume(&CCaptureDevice::GetSpeakerVolume, left, right);
}

}  // namespace plavex
