#include "audio_talk.h"

#include <cstring>
#include <new>

namespace plavex {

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
    int32_t result = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if ((result = Begin(sink)) != 0) return result;
    }
    SetTalkState(true);
    return 0;
}

// Under the lock. Refused while a stop still waits for a delivery.
int32_t CTalk::Begin(IPlayerTalkSink* sink) {
    if (talking_.load() || stopping_) return QX_PLAYER_ERR_STATE;
    if (!capture_ || talkAttr_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    int32_t result = capture_->SetFormat(&captureFormat_);
    if (result != 0) return result;
    encoder_.reset(new (std::nothrow) CAudioEncodeManager);
    if (!encoder_) return QX_PLAYER_ERR_NULL_PTR;
    if ((result = encoder_->CreateEncoder(talkAttr_)) != 0) {
        Release();
        return result;
    }
    output_.reset(new (std::nothrow) CMediaBuffer(kOutputBytes));
    silent_.assign(kAudioEncodeInputMax, 0);
    if (!output_ || !output_->HasStorage() || sink == nullptr) {
        Release();
        return QX_PLAYER_ERR_NULL_PTR;
    }
    sink_ = sink;
    talking_.store(true);
    if ((result = capture_->Start(this)) != 0) {
        talking_.store(false);
        sink_ = nullptr;
        Release();
    }
    return result;
}

// From inside the sink the capture only stops handing out buffers (the
// device cannot be reset from its own callback; the next start or stop
// closes it), and the delivery in flight still reads the output buffer:
// the encoder goes when it returns. Elsewhere the stop waits for a
// delivery in flight however long the caller's code takes.
int32_t CTalk::StopTalk() {
    const bool inside = OnCaptureThread();
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!talking_.load()) {
            // A device left open by a stop from inside the sink closes here.
            if (!inside && !stopping_ && capture_) capture_->Stop();
            return QX_PLAYER_ERR_STATE;
        }
        talking_.store(false);
        stopping_ = true;
        releaseAfterDelivery_ = inside;
        sink_ = nullptr;
    }
    if (capture_) capture_->Stop();
    if (!inside) {
        plat::CallTurn::Scope turn(deliveryTurn_);
        std::lock_guard<std::mutex> hold(lock_);
        Release();
        stopping_ = false;
    }
    SetTalkState(false);
    return 0;
}

void CTalk::CleanUp() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        talking_.store(false);
        sink_ = nullptr;
    }
    if (capture_) capture_->Stop();
    plat::CallTurn::Scope turn(deliveryTurn_);
    std::lock_guard<std::mutex> hold(lock_);
    Release();
}

// Under the lock.
void CTalk::Release() {
    if (encoder_) encoder_->DestroyEncoder();
    encoder_.reset();
    output_.reset();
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

int32_t CTalk::OnCaptured(CMediaBuffer* buffer) {
    if (!talking_.load()) return QX_PLAYER_ERR_STATE;
    plat::CallTurn::Scope turn(deliveryTurn_);
    IPlayerTalkSink* sink = nullptr;
    CMediaBuffer* frame = nullptr;
    int32_t result = Encode(buffer, &sink, &frame);
    if (result != 0) return result;
    // Runs the caller's talk callback; no lock of ours is held.
    result = sink->DeliverTalk(frame);
    std::lock_guard<std::mutex> hold(lock_);
    if (releaseAfterDelivery_) {
        Release();
        releaseAfterDelivery_ = false;
        stopping_ = false;
    }
    return result;
}

// Muting silences the microphone's PCM before it is encoded, so that every
// codec sends its own silence. Under the lock: a stop cannot take the
// encoder away meanwhile.
int32_t CTalk::Encode(CMediaBuffer* buffer, IPlayerTalkSink** sink, CMediaBuffer** frame) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!talking_.load()) return QX_PLAYER_ERR_STATE;
    if (buffer == nullptr || !encoder_ || sink_ == nullptr || !output_) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    CMediaBuffer in;
    in.frame = buffer->frame;
    if (mute_.load() != 0 && in.frame.length <= silent_.size()) in.frame.data = silent_.data();
    output_->frame = MediaFrameRecord{};
    const int32_t result = encoder_->Encode(&in, output_.get());
    if (result != 0) return result;
    *sink = sink_;
    *frame = output_.get();
    return 0;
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
