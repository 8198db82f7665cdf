// The seam between the sound parts and the system's wave devices: each
// device call the sound output and the capture make, one step each, so that
// their policies run the same over the Windows devices and over a test's.
// Blocks stay owned by the caller; a device hands each written block back
// once, through its client, on the device's own thread.
#pragma once

#include <cstdint>
#include <memory>

namespace plavex {

// 16-bit PCM wave format.
struct PcmFormat {
    uint16_t channels = 1;
    uint32_t samplesPerSec = 8000;
    uint32_t avgBytesPerSec = 16000;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
};

class IWaveOutClient {
public:
    virtual ~IWaveOutClient() = default;
    // Block `index` has been played (or returned by Reset).
    virtual void OnBlockDone(uint32_t index) = 0;
};

class IWaveOutDevice {
public:
    virtual ~IWaveOutDevice() = default;
    // False when the format is refused or the device cannot be opened.
    virtual bool Open(const PcmFormat& format, IWaveOutClient* client) = 0;
    // Queues length bytes (never 0) of block `index`; false when refused.
    virtual bool Write(uint32_t index, const uint8_t* data, uint32_t length) = 0;
    // Every queued block comes back through OnBlockDone.
    virtual void Reset() = 0;
    virtual bool Close() = 0;
    // The device's volume word (left in the low half, right in the high).
    virtual bool GetVolume(uint32_t* volume) = 0;
    virtual bool SetVolume(uint32_t volume) = 0;
};

class IWaveInClient {
public:
    virtual ~IWaveInClient() = default;
    // Buffer `index` is back with `recorded` bytes in it.
    virtual void OnBufferFilled(uint32_t index, uint32_t recorded) = 0;
};

// Mixer lines the player reads and sets.
enum class MixerLine { kMicrophone, kSpeakers };

// Result of a mixer access.
enum class MixerResult { kOk, kMissing, kFailed };

class IWaveInDevice {
public:
    virtual ~IWaveInDevice() = default;
    virtual bool Open(const PcmFormat& format, IWaveInClient* client) = 0;
    // Queues buffer `index` (capacity bytes) for recording.
    virtual bool Add(uint32_t index, uint8_t* data, uint32_t capacity) = 0;
    virtual bool Start() = 0;
    // Stops recording; every queued buffer comes back through OnBufferFilled.
    virtual void Reset() = 0;
    virtual bool Close() = 0;
    // The volume control of a mixer line, on the mixer that belongs to this
    // capture device.
    virtual MixerResult GetLineVolume(MixerLine line, uint32_t* value) = 0;
    virtual MixerResult SetLineVolume(MixerLine line, uint32_t value) = 0;
};

// The system's devices: the wave mapper on Windows; elsewhere none (every
// Open fails, as on a machine without a sound card).
std::unique_ptr<IWaveOutDevice> MakeWaveOutDevice();
std::unique_ptr<IWaveInDevice> MakeWaveInDevice();

}  // namespace plavex
