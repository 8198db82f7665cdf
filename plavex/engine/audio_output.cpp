#include "audio_output.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio_codecs.h"

namespace plavex {
namespace {

// Time stamp and key flag in front of the PCM of a record read from the ring.
constexpr uint32_t kRecordHeader = 8;
// Records waiting once the drop threshold is reached: the newest four stay.
constexpr int32_t kKeepNewest = 4;
// Right after a start, a queue of this many or more is cut back.
constexpr int32_t kStartBacklog = 6;

}  // namespace

uint32_t CWaveOut::ReadBufferBytes() {
    // The largest record the decode manager writes: PCM of up to
    // kAudioDecodeBytes - 1 bytes, read with its header and padding.
    return CStreamRingBuffer::RecordBytes(kAudioDecodeBytes - 1 + kRecordHeader) - 4;
}

CWaveOut::CWaveOut(std::unique_ptr<IWaveOutDevice> device)
    : device_(std::move(device)),
      read_(new (std::nothrow) uint8_t[ReadBufferBytes()]()),
      blocks_(new (std::nothrow) uint8_t[kBlocks * kBlockBytes]()) {
    ring_.Init(kRingBytes);
    if (device_ && device_->GetVolume(&savedVolume_)) haveSavedVolume_ = true;
}

CWaveOut::~CWaveOut() {
    Stop();
}

uint32_t CWaveOut::SilenceBytes() const {
    const uint32_t align = std::max<uint32_t>(format_.blockAlign, 1);
    const uint32_t bytes = format_.avgBytesPerSec / 50 / align * align;
    return std::clamp<uint32_t>(bytes, align, kBlockBytes / align * align);
}

int32_t CWaveOut::SetFormat(const QX_PLAYER_AudioAttr* pcm) {
    if (pcm == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    format_.channels = static_cast<uint16_t>(pcm->Channels);
    format_.samplesPerSec = static_cast<uint32_t>(pcm->SampleRate);
    format_.blockAlign = static_cast<uint16_t>(pcm->Channels * 2);
    format_.avgBytesPerSec = format_.blockAlign * format_.samplesPerSec;
    format_.bitsPerSample = 16;
    return 0;
}

int32_t CWaveOut::Start(int32_t) {
    std::unique_lock<std::mutex> hold(refillLock_);
    // A stop under way closes the device first: this start opens it again.
    stopped_.wait(hold, [this] { return !stopping_; });
    if (playing_) return 0;
    if (!device_ || !blocks_ || !read_ || open_) {
        lastResult_.store(QX_PLAYER_ERR_STATE);
        return 0;
    }
    if (!device_->Open(format_, this)) {
        lastResult_.store(QX_PLAYER_ERR_BUFFER);
        return 0;
    }
    open_ = true;
    playing_ = true;
    justStarted_ = true;
    const uint32_t opening = ++opening_;
    ClearTimes();
    // Every block starts as 20 ms of silence: the device plays from the first
    // write on, and a block returns only once it has been played.
    const uint32_t silence = SilenceBytes();
    std::memset(blocks_.get(), 0, kBlocks * kBlockBytes);
    returned_.Reset();
    outstanding_.store(kBlocks);
    hold.unlock();
    for (uint32_t i = 0; i < kBlocks; ++i) {
        std::lock_guard<std::mutex> again(refillLock_);
        // Stopped meanwhile, and perhaps opened again by another start,
        // whose blocks these are not.
        if (opening != opening_) continue;
        if (!playing_) {
            BlockLeft();
            continue;
        }
        Send(i, silence);
    }
    lastResult_.store(0);
    return 0;
}

// Bounded: a device that never hands its blocks back does not hold the
// caller for ever. One stop at a time closes the device, outside the lock
// since the device's reset hands the blocks back through the refill; a
// second stop waits for the first and finds the device closed.
int32_t CWaveOut::Stop() {
    {
        std::unique_lock<std::mutex> hold(refillLock_);
        stopped_.wait(hold, [this] { return !stopping_; });
        if (!open_) return 0;
        stopping_ = true;
        playing_ = false;
        justStarted_ = false;
    }
    TellProgress();
    device_->Reset();
    const bool back = returned_.Wait(kStopWaitMs);
    const bool closed = device_->Close();
    {
        std::lock_guard<std::mutex> hold(refillLock_);
        open_ = false;
        stopping_ = false;
        ClearTimes();
    }
    stopped_.notify_all();
    if (!back || !closed) {
        lastResult_.store(QX_PLAYER_ERR_BUFFER);
        return QX_PLAYER_ERR_BUFFER;
    }
    return 0;
}

int32_t CWaveOut::SetMute(int32_t mute) {
    if (mute != 0 && mute != 1) return QX_PLAYER_ERR_INVALID_ARG;
    if (mute_.exchange(mute) == mute) return 0;
    std::lock_guard<std::mutex> hold(refillLock_);
    if (mute == 0 && open_ && !stopping_ && haveSavedVolume_ && !device_->SetVolume(savedVolume_)) {
        return QX_PLAYER_ERR_BUFFER;
    }
    return 0;
}

int32_t CWaveOut::Flush() {
    if (IsPlaying()) return QX_PLAYER_ERR_STATE;
    ring_.Clear();
    return 0;
}

int32_t CWaveOut::SetThresholds(int32_t silence, int32_t drop) {
    if (silence < 0 || drop < 0 || silence >= drop) return QX_PLAYER_ERR_INVALID_ARG;
    silence_.store(silence);
    drop_.store(drop);
    return 0;
}

int32_t CWaveOut::GetQueued(uint32_t* records) const {
    if (records == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *records = QueuedRecords();
    return 0;
}

int32_t CWaveOut::GetPlayedTime(uint64_t* out) const {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    *out = played_.load();
    return 0;
}

uint32_t CWaveOut::QueuedRecords() const {
    const int32_t n = ring_.RecordCount();
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// The PCM bytes waiting are the ring's bytes less each record's 12 header
// bytes (and at most 3 bytes of padding each, which this counts as sound).
uint32_t CWaveOut::QueuedMs() const {
    const int32_t used = ring_.Used();
    const uint64_t records = QueuedRecords();
    if (used <= 0 || format_.avgBytesPerSec == 0) return 0;
    const uint64_t pcm = static_cast<uint64_t>(used) > records * 12 ? used - records * 12 : 0;
    return static_cast<uint32_t>(pcm * 1000 / format_.avgBytesPerSec);
}

bool CWaveOut::IsPlaying() const {
    std::lock_guard<std::mutex> hold(refillLock_);
    return playing_;
}

void CWaveOut::ClearTimes() {
    stamps_.fill(0);
    played_.store(0);
}

void CWaveOut::BlockLeft() {
    if (outstanding_.fetch_sub(1) == 1) returned_.Set();
}

int32_t CWaveOut::SetDeviceVolume(uint32_t volume) {
    std::lock_guard<std::mutex> hold(refillLock_);
    if (!device_) return QX_PLAYER_ERR_NULL_PTR;
    return device_->SetVolume(volume) ? 0 : QX_PLAYER_ERR_BUFFER;
}

void CWaveOut::SetProgressSink(ISoundProgressSink* sink) {
    std::lock_guard<std::mutex> hold(sinkLock_);
    sink_ = sink;
}

// Outside the refill lock: the sink only wakes another thread.
void CWaveOut::TellProgress() {
    std::lock_guard<std::mutex> hold(sinkLock_);
    if (sink_ != nullptr) sink_->OnSoundProgress();
}

void CWaveOut::OnBlockDone(uint32_t index) {
    {
        std::lock_guard<std::mutex> hold(refillLock_);
        blocksDone_.fetch_add(1);
        if (index >= kBlocks) return;
        played_.store(stamps_[index]);
        if (!playing_) {
            BlockLeft();
        } else {
            Refill(index);
        }
    }
    TellProgress();
}

// Silence when nothing waits (or the waiting record cannot be read), else
// the oldest record that the backlog rule keeps.
void CWaveOut::Refill(uint32_t index) {
    const int32_t waiting = ring_.RecordCount();
    lastCount_.store(waiting);
    uint32_t length = 0;
    if (waiting > silence_.load()) length = FillFromRing(index, static_cast<uint32_t>(waiting));
    if (length == 0) {
        // A silence block carries no time: once it has played, the played
        // time reads 0. Blocks still queued keep their own stamps.
        length = SilenceBytes();
        std::memset(blocks_.get() + index * kBlockBytes, 0, length);
        stamps_[index] = 0;
    }
    Send(index, length);
}

uint32_t CWaveOut::FillFromRing(uint32_t index, uint32_t waiting) {
    const int32_t n = static_cast<int32_t>(waiting);
    if (n >= drop_.load() && n - kKeepNewest >= 1) {
        for (int32_t i = 0; i < n - kKeepNewest; ++i) ring_.Discard();
    }
    uint32_t lengthWord = 0;
    if (ring_.Read(read_.get(), ReadBufferBytes(), &lengthWord) != 0) return 0;
    if (justStarted_ && n >= kStartBacklog) {
        justStarted_ = false;
        for (int32_t i = 0; i < n - kKeepNewest; ++i) ring_.Discard();
    }
    if (lengthWord <= kRecordHeader) return 0;
    const uint32_t length = std::min(lengthWord - kRecordHeader, kBlockBytes);
    uint8_t* block = blocks_.get() + index * kBlockBytes;
    if (mute_.load() != 0) {
        std::memset(block, 0, length);
    } else {
        std::memcpy(block, read_.get() + kRecordHeader, length);
    }
    std::memcpy(&stamps_[index], read_.get(), 4);
    return length;
}

void CWaveOut::Send(uint32_t index, uint32_t length) {
    if (!device_->Write(index, blocks_.get() + index * kBlockBytes, length)) {
        lastResult_.store(QX_PLAYER_ERR_BUFFER);
        BlockLeft();
    }
}

}  // namespace plavex
