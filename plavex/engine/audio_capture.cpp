#include "audio_capture.h"

#include <new>

namespace plavex {
namespace {

// The CWaveIn whose sink the calling thread is inside, if any.
thread_local const CWaveIn* tInsideSink = nullptr;

class SinkScope {
public:
    explicit SinkScope(const CWaveIn* w) : previous_(tInsideSink) { tInsideSink = w; }
    ~SinkScope() { tInsideSink = previous_; }

private:
    const CWaveIn* previous_;
};

}  // namespace

CWaveIn::CWaveIn(std::unique_ptr<IWaveInDevice> device) : device_(std::move(device)) {}

CWaveIn::~CWaveIn() {
    Stop();
}

int32_t CWaveIn::SetFormat(const QX_PLAYER_AudioAttr* attr) {
    if (attr == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    format_.channels = static_cast<uint16_t>(attr->Channels);
    format_.samplesPerSec = static_cast<uint32_t>(attr->SampleRate);
    format_.bitsPerSample = static_cast<uint16_t>(attr->BitsPerSample);
    format_.blockAlign = static_cast<uint16_t>(attr->BlockAlign);
    format_.avgBytesPerSec = static_cast<uint32_t>(attr->BitRate) / 8;
    return 0;
}

int32_t CWaveIn::GetFormat(QX_PLAYER_AudioAttr* attr) const {
    if (attr == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    attr->SampleRate = static_cast<int32_t>(format_.samplesPerSec);
    attr->BitsPerSample = format_.bitsPerSample;
    attr->BlockAlign = format_.blockAlign;
    attr->Channels = format_.channels;
    return 0;
}

bool CWaveIn::Capturing() const {
    std::lock_guard<std::mutex> hold(lock_);
    return capturing_;
}

bool CWaveIn::InCallbackHere() const {
    return tInsideSink == this;
}

// Milliseconds of sound recorded before the buffer now handed over, from
// the bytes recorded and the format's byte rate.
uint64_t CWaveIn::ClockMs() const {
    uint64_t rate = format_.avgBytesPerSec;
    if (rate == 0) rate = uint64_t{format_.samplesPerSec} * format_.blockAlign;
    return rate != 0 ? recordedBytes_ * 1000 / rate : 0;
}

void CWaveIn::BufferLeft() {
    if (outstanding_.fetch_sub(1) == 1) returned_.Set();
}

bool CWaveIn::QueueAll() {
    if (blocks_.empty()) blocks_.assign(kBuffers * kBufferBytes, 0);
    for (uint32_t i = 0; i < kBuffers; ++i) {
        outstanding_.fetch_add(1);
        if (!device_->Add(i, blocks_.data() + i * kBufferBytes, kBufferBytes)) {
            BufferLeft();
            return false;
        }
    }
    return true;
}

int32_t CWaveIn::Start(ICaptureSink* sink) {
    if (sink == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (InCallbackHere()) return QX_PLAYER_ERR_STATE;
    std::unique_lock<std::mutex> hold(lock_);
    if (capturing_) return 0;
    if (!device_) return QX_PLAYER_ERR_NULL_PTR;
    if (open_) {
        // A stop from inside the sink left the device open.
        hold.unlock();
        Stop();
        hold.lock();
    }
    sink_ = sink;
    recordedBytes_ = 0;
    if (!open_ && !device_->Open(format_, this)) return QX_PLAYER_ERR_BUFFER;
    open_ = true;
    // Everything Stop waits for is in place before the first buffer can
    // come back, so that a Stop at any time finds it.
    returned_.Reset();
    outstanding_.store(0);
    capturing_ = true;
    hold.unlock();
    if (QueueAll() && device_->Start()) return 0;
    Stop();
    return QX_PLAYER_ERR_BUFFER;
}

// Inside the sink the device cannot be reset (its callback is running):
// the buffers only leave circulation, and the next Start or Stop from
// elsewhere resets and closes the device.
int32_t CWaveIn::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!open_) return 0;
        capturing_ = false;
    }
    if (InCallbackHere()) return 0;
    device_->Reset();
    const bool back = outstanding_.load() == 0 || returned_.Wait(kStopWaitMs);
    const bool closed = device_->Close();
    std::lock_guard<std::mutex> hold(lock_);
    open_ = false;
    recordedBytes_ = 0;
    return back && closed ? 0 : QX_PLAYER_ERR_BUFFER;
}

// The sink is called without the lock, so that a sink that waits for the
// caller of Stop cannot hold Stop for ever: Stop's wait is bounded, and a
// buffer that comes out of the sink after Stop leaves circulation.
void CWaveIn::OnBufferFilled(uint32_t index, uint32_t recorded) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!capturing_ || index >= kBuffers) {
            BufferLeft();
            return;
        }
        // A partly filled buffer is handed over with what it holds.
        if (recorded > kBufferBytes) recorded = kBufferBytes;
        handed_.frame = MediaFrameRecord{};
        handed_.frame.data = blocks_.data() + index * kBufferBytes;
        handed_.frame.length = recorded;
        handed_.frame.timeStamp = ClockMs();
        recordedBytes_ += recorded;
    }
    if (recorded > 0) {
        SinkScope inside(this);
        sink_->OnCaptured(&handed_);
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (!capturing_ || !device_->Add(index, blocks_.data() + index * kBufferBytes, kBufferBytes)) {
        BufferLeft();
    }
}

int32_t CWaveIn::GetLine(MixerLine line, uint32_t* left, uint32_t* right) {
    if (left == nullptr && right == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    uint32_t value = 0;
    const MixerResult r = device_ ? device_->GetLineVolume(line, &value) : MixerResult::kMissing;
    int32_t result = 0;
    if (r == MixerResult::kMissing) {
        value = 0;
        result = QX_PLAYER_ERR_NULL_PTR;
    } else if (r == MixerResult::kFailed) {
        value = 0xFFFFFFFFu;
        result = QX_PLAYER_ERR_BUFFER;
    }
    if (left != nullptr) *left = value;
    if (right != nullptr) *right = value;
    return result;
}

int32_t CWaveIn::SetLine(MixerLine line, uint32_t value) {
    const MixerResult r = device_ ? device_->SetLineVolume(line, value) : MixerResult::kMissing;
    if (r == MixerResult::kOk) return 0;
    return r == MixerResult::kMissing ? QX_PLAYER_ERR_NULL_PTR : QX_PLAYER_ERR_BUFFER;
}

int32_t CWaveIn::SetMicVolume(uint32_t value) {
    return SetLine(MixerLine::kMicrophone, value);
}
int32_t CWaveIn::GetMicVolume(uint32_t* left, uint32_t* right) {
    return GetLine(MixerLine::kMicrophone, left, right);
}
int32_t CWaveIn::SetSpeakerVolume(uint32_t value) {
    return SetLine(MixerLine::kSpeakers, value);
}
int32_t CWaveIn::GetSpeakerVolume(uint32_t* left, uint32_t* right) {
    return GetLine(MixerLine::kSpeakers, left, right);
}

// --- CCaptureDevice ----------------------------------------------------------

CCaptureDevice::CCaptureDevice(std::unique_ptr<IWaveInDevice> device)
    : waveIn_(new (std::nothrow) CWaveIn(std::move(device))) {}

CCaptureDevice::~CCaptureDevice() = default;

int32_t CCaptureDevice::SetFormat(const QX_PLAYER_AudioAttr* attr) {
    return waveIn_ ? waveIn_->SetFormat(attr) : QX_PLAYER_ERR_NULL_PTR;
}
int32_t CCaptureDevice::Start(ICaptureSink* sink) {
    return waveIn_ ? waveIn_->Start(sink) : QX_PLAYER_ERR_NULL_PTR;
}
int32_t CCaptureDevice::Stop() {
    return waveIn_ ? waveIn_->Stop() : QX_PLAYER_ERR_NULL_PTR;
}
int32_t CCaptureDevice::SetMicVolume(uint32_t value) {
    return waveIn_ ? waveIn_->SetMicVolume(value) : QX_PLAYER_ERR_NULL_PTR;
}
int32_t CCaptureDevice::GetMicVolume(uint32_t* left, uint32_t* right) {
    return waveIn_ ? waveIn_->GetMicVolume(left, right) : QX_PLAYER_ERR_NULL_PTR;
}
int32_t CCaptureDevice::SetSpeakerVolume(uint32_t value) {
    return waveIn_ ? waveIn_->SetSpeakerVolume(value) : QX_PLAYER_ERR_NULL_PTR;
}
int32_t CCaptureDevice::GetSpeakerVolume(uint32_t* left, uint32_t* right) {
    return waveIn_ ? waveIn_->GetSpeakerVolume(left, right) : QX_PLAYER_ERR_NULL_PTR;
}

}  // namespace plavex
