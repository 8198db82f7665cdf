// Sound capture for talk: records microphone PCM with the wave-in device,
// keeps ten 320-byte buffers circulating and hands every filled buffer, with
// a running time stamp in milliseconds, to a capture sink on the device's
// thread. It also reads and sets the microphone and speaker volumes through
// the mixer that belongs to the capture device.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio_device.h"
#include "media_buffer.h"
#include "platform/event.h"
#include "qx_player.h"

namespace plavex {

class ICaptureSink {
public:
    virtual ~ICaptureSink() = default;
    // One recorded buffer: data, recorded length, time stamp (ms).
    virtual int32_t OnCaptured(CMediaBuffer* buffer) = 0;
};

class CWaveIn : private IWaveInClient {
public:
    static constexpr uint32_t kBuffers = 10;
    static constexpr uint32_t kBufferBytes = 320;
    // How long Stop waits for the device to hand the buffers back.
    static constexpr uint32_t kStopWaitMs = 1000;

    explicit CWaveIn(std::unique_ptr<IWaveInDevice> device);
    virtual ~CWaveIn();
    CWaveIn(const CWaveIn&) = delete;
    CWaveIn& operator=(const CWaveIn&) = delete;

    // Opens the device and starts recording; the device's failure is
    // returned (QX_PLAYER_ERR_BUFFER). A second Start while capturing
    // changes nothing; refused (QX_PLAYER_ERR_STATE) from inside the sink.
    int32_t Start(ICaptureSink* sink);
    // Returns within kStopWaitMs. From inside the sink, whose call holds a
    // buffer Stop would wait for, it only ends the capture: the device is
    // closed by the next Start or Stop made elsewhere.
    int32_t Stop();
    // Mixer access: 0, QX_PLAYER_ERR_NULL_PTR when the mixer has no such
    // line or control (the values read as 0), QX_PLAYER_ERR_BUFFER when the
    // access fails (the values read as -1).
    int32_t SetMicVolume(uint32_t value);
    int32_t GetMicVolume(uint32_t* left, uint32_t* right);
    int32_t SetSpeakerVolume(uint32_t value);
    int32_t GetSpeakerVolume(uint32_t* left, uint32_t* right);
    void SetTag(uint32_t tag) { tag_ = tag; }
    uint32_t GetTag() const { return tag_; }
    int32_t SetFormat(const QX_PLAYER_AudioAttr* attr);
    int32_t GetFormat(QX_PLAYER_AudioAttr* attr) const;

    bool Capturing() const;
    // True on the device's thread while it is inside the sink.
    bool InCallbackHere() const;
    const PcmFormat& Format() const { return format_; }

private:
    void OnBufferFilled(uint32_t index, uint32_t recorded) override;
    bool QueueAll();
    void BufferLeft();
    uint64_t ClockMs() const;
    int32_t GetLine(MixerLine line, uint32_t* left, uint32_t* right);
    int32_t SetLine(MixerLine line, uint32_t value);

    std::unique_ptr<IWaveInDevice> device_;
    PcmFormat format_;
    std::vector<uint8_t> blocks_;
    CMediaBuffer handed_;
    ICaptureSink* sink_ = nullptr;
    uint32_t tag_ = 0;

    // Held while a buffer is queued again and while Stop clears the
    // capturing flag: after that no buffer goes back to the device.
    mutable std::mutex lock_;
    bool capturing_ = false;
    bool open_ = false;
    uint64_t recordedBytes_ = 0;
    std::atomic<uint32_t> outstanding_{0};
    plat::Event returned_{true, true};
};

// The talk object's owner of the capture.
class CCaptureDevice {
public:
    explicit CCaptureDevice(std::unique_ptr<IWaveInDevice> device);
    virtual ~CCaptureDevice();
    int32_t SetFormat(const QX_PLAYER_AudioAttr* attr);
    int32_t Start(ICaptureSink* sink);
    int32_t Stop();
    int32_t SetMicVolume(uint32_t value);
    int32_t GetMicVolume(uint32_t* left, uint32_t* right);
    int32_t SetSpeakerVolume(uint32_t value);
    int32_t GetSpeakerVolume(uint32_t* left, uint32_t* right);
    bool InCallbackHere() const { return waveIn_ && waveIn_->InCallbackHere(); }
    CWaveIn* WaveIn() { return waveIn_.get(); }

private:
    std::unique_ptr<CWaveIn> waveIn_;
};

}  // namespace plavex
