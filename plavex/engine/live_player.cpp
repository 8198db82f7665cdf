#include "live_player.h"

#include <new>

namespace plavex {
namespace {

constexpr uint32_t kRawFrame = 7558400;
constexpr uint32_t kRawRing = 60467200;

}  // namespace

LiveBufferSizes LiveBufferSizesFor(const QX_PLAYER_VideoAttr& v) {
    const uint64_t area = static_cast<uint64_t>(v.Width > 0 ? v.Width : 0) *
                          static_cast<uint64_t>(v.Height > 0 ? v.Height : 0);
    if (v.Type == QX_PLAYER_VIDEO_YUV) return {kRawFrame, kRawRing};
    if (v.Type != QX_PLAYER_VIDEO_H264) {
        const uint32_t frame = static_cast<uint32_t>(area * 3 / 2);
        return {frame, 10 * frame};
    }
    const uint32_t byRate =
        v.FrameRate > 0 && v.BitRate > 0 ? static_cast<uint32_t>(v.BitRate / v.FrameRate) : 0;
    const uint32_t byArea = static_cast<uint32_t>(area * 3 / 4);
    if (byRate >= byArea) return {byRate, 10 * byRate};
    const bool small = v.Width <= 500 || v.FrameRate <= 50;
    return {byArea, (small ? 4u : 1u) * byArea};
}

CLivePlayer::~CLivePlayer() {
    StopAndRelease();
}

int32_t CLivePlayer::SetVideoAttr(const QX_PLAYER_VideoAttr* video) {
    if (video == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    video_ = video;
    return 0;
}

int32_t CLivePlayer::SetAudioAttr(const QX_PLAYER_AudioAttr* audio) {
    if (audio == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    audio_ = audio;
    adpcm_ = audio->Type == QX_PLAYER_AUDIO_ADPCM;
    return 0;
}

void CLivePlayer::ReleaseBuffers() {
    ring_.Free();
    recordBuffer_.reset();
    drainBuffer_.reset();
    picture_.reset();
    deinterlaced_.reset();
}

int32_t CLivePlayer::SizeBuffers() {
    if (video_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    const LiveBufferSizes sizes = LiveBufferSizesFor(*video_);
    if (ring_.Init(sizes.ring) != 0) {
        ReleaseBuffers();
        return QX_PLAYER_ERR_NULL_PTR;
    }
    recordBuffer_.reset(new (std::nothrow) CMediaBuffer(sizes.frame + 8));
    drainBuffer_.reset(new (std::nothrow) CMediaBuffer);
    picture_.reset(new (std::nothrow) CVideoFrameBuffer);
    deinterlaced_.reset(new (std::nothrow) CVideoFrameBuffer);
    input_.reset(new (std::nothrow) CStreamInput);
    if (!recordBuffer_ || !recordBuffer_->HasStorage() || !drainBuffer_ || !picture_ ||
        !deinterlaced_ || !input_) {
        ReleaseBuffers();
        input_.reset();
        return QX_PLAYER_ERR_NULL_PTR;
    }
    recordBuffer_->Reset();
    drainBuffer_->Reset();
    picture_->Reset();
    deinterlaced_->Reset();
    if (recorder_ != nullptr) input_->SetRecorder(recorder_);
    input_->SetAudioDecodeManager(audioDecode_);
    input_->SetRing(&ring_);
    return 0;
}

int32_t CLivePlayer::Start() {
    SizeBuffers();
    if (videoDecode_ == nullptr || audioDecode_ == nullptr || sound_ == nullptr ||
        display_ == nullptr || !input_ || video_ == nullptr || audio_ == nullptr) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    int32_t result = videoDecode_->Open(video_, 0);
    if (result != 0) return result;
    sound_->SetFormat(audio_);
    result = audioDecode_->CreateDecoder(audio_);
    if (result != 0) return result;
    result = input_->Open(video_, audio_);
    if (result != 0) return result;
    input_->SetAdpcm(adpcm_);
    running_ = true;
    return 0;
}

int32_t CLivePlayer::Stop() {
    running_ = false;
    if (ring_.HasStorage()) ring_.Clear();
    for (CMediaBuffer* b : {recordBuffer_.get(), drainBuffer_.get()}) {
        if (b != nullptr) b->Reset();
    }
    for (CVideoFrameBuffer* b : {picture_.get(), deinterlaced_.get()}) {
        if (b != nullptr) b->Reset();
    }
    if (videoDecode_ != nullptr && audioDecode_ != nullptr && sound_ != nullptr &&
        display_ != nullptr && input_) {
        videoDecode_->Close();
        audioDecode_->DestroyDecoder();
        sound_->Stop();
        input_->Close();
        display_->Clear();
    }
    return 0;
}

int32_t CLivePlayer::StopAndRelease() {
    Stop();
    ReleaseBuffers();
    input_.reset();
    return 0;
}

int32_t CLivePlayer::InputVideo(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                                uint32_t timeStampHigh) {
    if (!input_) return QX_PLAYER_ERR_NULL_PTR;
    if (!running_) return QX_PLAYER_ERR_STATE;
    return input_->InputVideo(data, length, timeStampLow, timeStampHigh);
}

int32_t CLivePlayer::InputAudio(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                                uint32_t timeStampHigh) {
    if (!input_) return -3;
    if (!running_) return QX_PLAYER_ERR_STATE;
    return input_->InputAudio(data, length, timeStampLow, timeStampHigh);
}

int32_t CLivePlayer::GetMeasurements(QX_PLAYER_VideoAttr* out) const {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (video_ != nullptr) out->Type = video_->Type;
    // Rates are measured by the decode thread; none runs without it.
    out->BitRate = 0;
    out->FrameRate = 0;
    out->Width = out->Height = 0;
    if (display_ != nullptr) display_->GetPictureSize(&out->Width, &out->Height);
    return 0;
}

}  // namespace plavex
