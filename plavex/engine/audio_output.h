// The sound output: plays the decoded PCM of live streams and files on the
// wave-out device. The audio decode manager appends PCM records to the
// output's ring; five blocks circulate between the device and the refill,
// which runs on the device's thread each time a block comes back and takes
// the next record. When too many records wait it drops all but the newest
// four; when none waits it plays 20 ms of silence, so that the device never
// runs dry and never gets an empty block.
//
// Queue interface for the file playback engine (any thread):
//   QueuedRecords()  PCM records waiting in the ring (the pacing measure);
//   QueuedMs()       the playing time they hold, from the current format;
//   IsPlaying()      whether the device is running;
//   Flush()          empties the ring (refused while playing);
//   SetThresholds()  silence and drop thresholds (the file engine: 0, 2000);
//   GetPlayedTime()  the time stamp of the block the device finished last;
//   SetProgressSink() told after each block played back and at a stop, so
//                    that a waiter for room or for the queue to drain wakes.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio_device.h"
#include "platform/event.h"
#include "player_parts.h"
#include "stream_ring.h"

namespace plavex {

class CWaveOut : public ISoundOutput, private IWaveOutClient {
public:
    static constexpr uint32_t kBlocks = 5;
    static constexpr uint32_t kBlockBytes = 7680;
    static constexpr uint32_t kRingBytes = 0x20000;
    static constexpr int32_t kDefaultDrop = 30;
    // How long Stop waits for the device to hand the blocks back.
    static constexpr uint32_t kStopWaitMs = 1000;

    explicit CWaveOut(std::unique_ptr<IWaveOutDevice> device);
    ~CWaveOut() override;

    // ISoundOutput.
    int32_t SetFormat(const QX_PLAYER_AudioAttr* pcm) override;
    // The count is not used. Returns 0; a device that does not open leaves
    // the output stopped (LastResult tells why).
    int32_t Start(int32_t count) override;
    int32_t Stop() override;
    int32_t SetMute(int32_t mute) override;
    int32_t Flush() override;
    CStreamRingBuffer* Ring() override { return &ring_; }

    // Queue interface.
    int32_t SetThresholds(int32_t silence, int32_t drop) override;
    int32_t GetQueued(uint32_t* records) const override;
    int32_t GetPlayedTime(uint64_t* out) const override;
    uint32_t QueuedRecords() const override;
    uint32_t QueuedMs() const override;
    bool IsPlaying() const override;
    void SetProgressSink(ISoundProgressSink* sink) override;

    int32_t LastResult() const { return lastResult_.load(); }
    // Blocks the device has handed back since the output was made.
    uint64_t BlocksDone() const { return blocksDone_.load(); }
    // The device's own volume (left in the low half, right in the high).
    int32_t SetDeviceVolume(uint32_t volume);
    const PcmFormat& Format() const { return format_; }
    // The bytes of 20 ms in the current format (whole sample frames).
    uint32_t SilenceBytes() const;
    // The largest ring record the read buffer takes whole.
    static uint32_t ReadBufferBytes();

private:
    void OnBlockDone(uint32_t index) override;
    void Refill(uint32_t index);
    uint32_t FillFromRing(uint32_t index, uint32_t waiting);
    void Send(uint32_t index, uint32_t length);
    void BlockLeft();
    void ClearTimes();
    void TellProgress();

    std::unique_ptr<IWaveOutDevice> device_;
    CStreamRingBuffer ring_;
    std::unique_ptr<uint8_t[]> read_;
    std::unique_ptr<uint8_t[]> blocks_;
    std::array<uint32_t, kBlocks> stamps_{};
    std::atomic<uint64_t> played_{0};
    std::atomic<int32_t> silence_{0};
    std::atomic<int32_t> drop_{kDefaultDrop};
    std::atomic<int32_t> lastCount_{0};
    std::atomic<int32_t> mute_{0};
    uint32_t savedVolume_ = 0xFFFFFFFFu;
    bool haveSavedVolume_ = false;
    PcmFormat format_;

    // Refills and Stop meet here: once Stop has cleared the playing flag
    // under this lock, no refill writes a block again.
    mutable std::mutex refillLock_;
    bool playing_ = false;
    bool justStarted_ = false;
    bool open_ = false;
    // A stop is closing the device: other stops and starts wait on stopped_.
    bool stopping_ = false;
    std::condition_variable stopped_;
    uint32_t opening_ = 0;  // counts the opens: a start sends only its own blocks
    std::atomic<uint32_t> outstanding_{0};
    plat::Event returned_{true, true};
    std::atomic<int32_t> lastResult_{0};
    std::atomic<uint64_t> blocksDone_{0};

    // Held while the sink is told, so that it is never told once replaced.
    std::mutex sinkLock_;
    ISoundProgressSink* sink_ = nullptr;
};

}  // namespace plavex
