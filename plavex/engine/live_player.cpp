// The live engine's control side: buffer sizing, start and stop, input and
// measurements, on the caller's threads.
#include "live_player.h"

#include <algorithm>
#include <new>

#include "video_decoder.h"

namespace plavex {
namespace {

// Frame size used for raw YUV streams whatever their width and height; their ring gets the largest
// ring size.
constexpr uint32_t kRawFrame = 7558400;

// Clamps in 64 bits before narrowing, so a product such as ten large frames cannot wrap when cast
// to 32 bits.
uint32_t Capped(uint64_t v, uint32_t limit) {
    return static_cast<uint32_t>(std::min<uint64_t>(v, limit));
}

}  // namespace

// Negative sizes count as 0, and products are taken in 64 bits. With H.264 at 1920 x 1080, byArea
// is 1555200; a BitRate of 4000000 at FrameRate 25 gives byRate 160000, so the area decides. That
// frame is capped at kMaxFrame, and the ring is four frames because FrameRate is at most 50. With
// zero width, height and rates, byRate 0 >= byArea 0, so both sizes come out 0.
LiveBufferSizes LiveBufferSizesFor(const QX_PLAYER_VideoAttr& v) {
    const uint32_t maxFrame = CStreamInput::kMaxFrame;
    const uint64_t area = static_cast<uint64_t>(v.Width > 0 ? v.Width : 0) *
                          static_cast<uint64_t>(v.Height > 0 ? v.Height : 0);
    if (v.Type == QX_PLAYER_VIDEO_YUV) return {kRawFrame, kLiveMaxRing};
    // Other coded types get 1.5 bytes per pixel and ten frames of ring: 640 x 480 gives a frame of
    // 460800 and a ring of 4608000.
    if (v.Type != QX_PLAYER_VIDEO_H264) {
        const uint32_t frame = Capped(area * 3 / 2, maxFrame);
        return {frame, Capped(uint64_t{10} * frame, kLiveMaxRing)};
    }
    // Average bytes per frame from the stream's attributes, used only when both rates are
    // positive.
    const uint64_t byRate =
        v.FrameRate > 0 && v.BitRate > 0 ? uint64_t(v.BitRate) / uint64_t(v.FrameRate) : 0;
    const uint64_t byArea = area * 3 / 4;
    // A tie goes to the rate-based size; the ring then holds ten frames.
    if (byRate >= byArea) {
        const uint32_t frame = Capped(byRate, maxFrame);
        return {frame, Capped(uint64_t{10} * frame, kLiveMaxRing)};
    }
    const uint32_t frame = Capped(byArea, maxFrame);
    // A narrow or slow stream gets four frames of ring; a wide, fast one gets a single frame.
    const bool small = v.Width <= 500 || v.FrameRate <= 50;
    return {frame, Capped(uint64_t{small ? 4u : 1u} * frame, kLiveMaxRing)};
}

// When Stop fails, the buffers are kept.
CLivePlayer::~CLivePlayer() {
    StopAndRelease();
}

int32_t CLivePlayer::SetVideoAttr(const QX_PLAYER_VideoAttr* video) {
    if (video == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // The pointer is stored, so the attributes must outlive the player's use of them.
    video_ = video;
    return 0;
}

int32_t CLivePlayer::SetAudioAttr(const QX_PLAYER_AudioAttr* audio) {
    if (audio == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    audio_ = audio;
    // Remembered here and handed to the stream input in OpenParts, after the input is opened.
    adpcm_ = audio->Type == QX_PLAYER_AUDIO_ADPCM;
    return 0;
}

// Leaves input_ in place; callers that want it gone reset it themselves.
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
    // Room for the largest record the ring can hold (an I frame is far above
    // the average frame), so that no record is dropped for its size.
    const uint32_t largest = CStreamRingBuffer::RecordBytes(CStreamInput::kMaxFrame + 8) - 4;
    // The constructor does not throw when allocation fails, so HasStorage below catches a buffer
    // without storage. The size is capped at the ring's capacity.
    recordBuffer_.reset(new (std::nothrow) CMediaBuffer(std::min(largest, ring_.Capacity())));
    // No storage of its own; whoever fills it sets its data pointer.
    drainBuffer_.reset(new (std::nothrow) CMediaBuffer);
    picture_.reset(new (std::nothrow) CVideoFrameBuffer);
    deinterlaced_.reset(new (std::nothrow) CVideoFrameBuffer);
    input_.reset(new (std::nothrow) CStreamInput);
    if (!recordBuffer_ || !recordBuffer_->HasStorage() || !drainBuffer_ || !picture_ ||
        !deinterlaced_ || !input_) {
        ReleaseBuffers();
        // ReleaseBuffers does not touch the input, so it is dropped here.
        input_.reset();
        return QX_PLAYER_ERR_NULL_PTR;
    }
    // The input is wired to the recorder, the audio decoder and the ring before any thread reads
    // the ring.
    if (recorder_ != nullptr) input_->SetRecorder(recorder_);
    input_->SetAudioDecodeManager(audioDecode_);
    input_->SetRing(&ring_);
    // Only reached while no engine thread runs, so this engine-thread state can be reset directly.
    decoderStarted_ = false;
    recordFlags_ = 0;
    fieldFlag_ = 0;
    return 0;
}

// The audio parts are opened when the player has them; live video plays
// without them.
int32_t CLivePlayer::OpenParts() {
    // Start has checked videoDecode_. A part that fails leaves the parts opened before it for
    // Start to close.
    int32_t result = videoDecode_->Open(video_, 0);
    if (result != 0) return result;
    if (audioDecode_ != nullptr) {
        result = audioDecode_->CreateDecoder(audio_);
        if (result != 0) return result;
    }
    // The device plays the decoder's PCM: the stream's rate and channels.
    if (sound_ != nullptr) {
        const QX_PLAYER_AudioAttr* pcm =
            audioDecode_ != nullptr ? audioDecode_->GetOutputAttr() : nullptr;
        // Falls back to the stream's own attributes when the decoder reports no output format or a
        // zero sample rate.
        sound_->SetFormat(pcm != nullptr && pcm->SampleRate > 0 ? pcm : audio_);
    }
    result = input_->Open(video_, audio_);
    if (result != 0) return result;
    input_->SetAdpcm(adpcm_);
    return 0;
}

void CLivePlayer::CloseParts() {
    if (videoDecode_ != nullptr) videoDecode_->Close();
    if (audioDecode_ != nullptr) audioDecode_->DestroyDecoder();
    if (sound_ != nullptr) sound_->Stop();
    if (input_) input_->Close();
    if (display_ != nullptr) display_->Clear();
}

int32_t CLivePlayer::Start() {
    // Audio attributes are required even though the audio decoder is optional.
    if (video_ == nullptr || audio_ == nullptr || videoDecode_ == nullptr || display_ == nullptr) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    // A fresh start sizes the buffers and starts the thread. A start while running only reopens
    // the parts and restarts the measurements.
    const bool fresh = !running_.load();
    if (fresh && SizeBuffers() != 0) return QX_PLAYER_ERR_NULL_PTR;
    int32_t result = OpenParts();
    if (result == 0 && fresh && !StartThread()) result = QX_PLAYER_ERR_BUFFER;
    if (result != 0) {
        if (fresh) {  // a failed start leaves nothing behind
            CloseParts();
            ReleaseBuffers();
            input_.reset();
        }
        return result;
    }
    // Posted rather than done here, because emptySteps_ belongs to the engine thread.
    if (!fresh) Post(Command::kRestartStatistics);
    return 0;
}

bool CLivePlayer::StartThread() {
    emptySteps_ = 0;
    bitRate_.Restart();
    frameRate_.Restart();
    {
        std::lock_guard<std::mutex> hold(commandLock_);
        // Commands left from an earlier run, such as a kQuit, must not end the new thread at once.
        commands_.clear();
    }
    ended_.Reset();
    if (sound_ != nullptr) sound_->Start(10);
    // Set before the thread starts, so the first TakeCommands sees true.
    running_.store(true);
    if (!thread_.Start([this] { Run(); })) {
        running_.store(false);
        return false;
    }
    return true;
}

void CLivePlayer::Post(Command c) {
    {
        std::lock_guard<std::mutex> hold(commandLock_);
        commands_.push_back(c);
    }
    // Set after the lock is released; it ends the thread's idle wait early.
    wake_.Set();
}

void CLivePlayer::RequestStop() {
    // The exchange lets only the first caller post kQuit; later calls do nothing.
    if (running_.exchange(false)) Post(Command::kQuit);
}

bool CLivePlayer::WaitStopped(uint32_t timeoutMs) {
    // No thread counts as stopped. ended_ is set as Run returns, so the join only waits for the
    // thread to finish exiting.
    if (!thread_.Joinable()) return true;
    if (!ended_.Wait(timeoutMs)) return false;
    thread_.Join();
    return true;
}

int32_t CLivePlayer::Stop() {
    // On the engine thread this would wait for itself.
    if (OnEngineThread()) return QX_PLAYER_ERR_STATE;
    RequestStop();
    if (!WaitStopped(kLiveStopWaitMs)) return QX_PLAYER_ERR_STATE;
    // The thread has left, so its buffers can be cleared without locking.
    if (ring_.HasStorage()) ring_.Clear();
    for (CMediaBuffer* b : {recordBuffer_.get(), drainBuffer_.get()}) {
        if (b != nullptr) b->Reset();
    }
    for (CVideoFrameBuffer* b : {picture_.get(), deinterlaced_.get()}) {
        if (b != nullptr) b->Reset();
    }
    // input_ exists only after a successful SizeBuffers, which is when parts may be open.
    if (input_) CloseParts();
    decoderStarted_ = false;
    recordFlags_ = 0;
    return 0;
}

int32_t CLivePlayer::StopAndRelease() {
    const int32_t result = Stop();
    if (result != 0) return result;
    ReleaseBuffers();
    input_.reset();
    // Kept by Stop; cleared only here, together with the buffers.
    fieldFlag_ = 0;
    return 0;
}

int32_t CLivePlayer::InputVideo(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                                uint32_t timeStampHigh) {
    if (!input_) return QX_PLAYER_ERR_NULL_PTR;
    if (!running_.load()) return QX_PLAYER_ERR_STATE;
    // Waking the engine for a piece that completed no frame would only cost
    // a wake-up (a round trip to Wine's server per packet).
    const uint64_t before = input_->FramesHandedOver();
    const int32_t result = input_->InputVideo(data, length, timeStampLow, timeStampHigh);
    if (input_->FramesHandedOver() != before) wake_.Set();
    return result;
}

int32_t CLivePlayer::InputAudio(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                                uint32_t timeStampHigh) {
    if (!input_) return -3;
    if (!running_.load()) return QX_PLAYER_ERR_STATE;
    return input_->InputAudio(data, length, timeStampLow, timeStampHigh);
}

// The picture count and size are read only with a display; otherwise they stay 0.
int32_t CLivePlayer::GetMeasurements(QX_PLAYER_VideoAttr* out) const {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (video_ != nullptr) out->Type = video_->Type;
    out->BitRate = bitRate_.KbitPerSecond();
    out->FrameRate = 0;
    out->Width = out->Height = 0;
    if (display_ != nullptr) {
        out->FrameRate = frameRate_.FramesShown();
        display_->GetPictureSize(&out->Width, &out->Height);
    }
    return 0;
}

}  // namespace plavex
