// Live playback engine: owns the stream input, the stream ring and the
// buffers of one live stream, and one thread that takes records from the
// ring, decodes them and shows the pictures. The thread runs one loop of
// named steps over state that only it touches; it is woken when the ring is
// written and commanded through a queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "live_stats.h"
#include "media_buffer.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "player_parts.h"
#include "stream_input.h"
#include "stream_ring.h"

namespace plavex {

struct LiveBufferSizes {
    uint32_t frame;
    uint32_t ring;
};
// Frame and ring sizes for a video record: 64-bit arithmetic, the frame no
// larger than the stream input's largest frame, the ring no larger than the
// raw-picture ring.
LiveBufferSizes LiveBufferSizesFor(const QX_PLAYER_VideoAttr& video);
constexpr uint32_t kLiveMaxRing = 60467200;

// How long Stop waits for the engine thread to leave its loop.
constexpr uint32_t kLiveStopWaitMs = 5000;

class CLivePlayer {
public:
    CLivePlayer() = default;
    virtual ~CLivePlayer();
    CLivePlayer(const CLivePlayer&) = delete;
    CLivePlayer& operator=(const CLivePlayer&) = delete;

    void SetAudioDecodeManager(IAudioDecodeManager* p) { audioDecode_ = p; }
    void SetSoundOutput(ISoundOutput* p) { sound_ = p; }
    void SetVideoDecodeManager(IVideoDecodeManager* p) { videoDecode_ = p; }
    void SetDisplay(IDisplay* p) { display_ = p; }
    void SetRecorder(IRecorder* p) { recorder_ = p; }
    int32_t SetVideoAttr(const QX_PLAYER_VideoAttr* video);
    int32_t SetAudioAttr(const QX_PLAYER_AudioAttr* audio);

    int32_t Start();
    // Stop in two halves, so that the wait for the thread can run outside
    // the player's guard: the request, then the bounded wait (false when the
    // thread did not leave in time).
    void RequestStop();
    bool WaitStopped(uint32_t timeoutMs);
    int32_t Stop();
    int32_t StopAndRelease();
    int32_t InputVideo(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                       uint32_t timeStampHigh);
    int32_t InputAudio(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                       uint32_t timeStampHigh);
    int32_t GetMeasurements(QX_PLAYER_VideoAttr* out) const;

    bool Running() const { return running_.load(); }
    // True on the engine's own thread (inside the player's callbacks).
    bool OnEngineThread() const { return thread_.IsCurrent(); }
    CStreamRingBuffer& Ring() { return ring_; }
    CMediaBuffer* RecordBuffer() { return recordBuffer_.get(); }

private:
    enum class Command { kQuit, kRestartStatistics };
    enum class StepResult { kShown, kPending, kIdle };

    int32_t SizeBuffers();
    void ReleaseBuffers();
    int32_t OpenParts();
    void CloseParts();
    bool StartThread();
    void Post(Command c);

    // The engine thread and its steps.
    void Run();
    bool TakeCommands();
    StepResult Step();
    StepResult DecodeStep();
    enum class Take { kRecord, kEmpty, kShort };
    Take TakeRecord();
    StepResult Show();
    void Tick(uint64_t bytes, uint32_t shown);
    void Wait(StepResult last);

    const QX_PLAYER_VideoAttr* video_ = nullptr;
    const QX_PLAYER_AudioAttr* audio_ = nullptr;
    std::unique_ptr<CStreamInput> input_;
    IAudioDecodeManager* audioDecode_ = nullptr;
    IDisplay* display_ = nullptr;
    ISoundOutput* sound_ = nullptr;
    IVideoDecodeManager* videoDecode_ = nullptr;
    IRecorder* recorder_ = nullptr;
    CStreamRingBuffer ring_;
    std::atomic<bool> running_{false};
    bool adpcm_ = false;
    std::unique_ptr<CMediaBuffer> recordBuffer_;
    std::unique_ptr<CMediaBuffer> drainBuffer_;
    std::unique_ptr<CVideoFrameBuffer> picture_;
    std::unique_ptr<CVideoFrameBuffer> deinterlaced_;

    // Commands and wake-ups.
    plat::Thread thread_;
    plat::Event wake_{false, false};
    plat::Event ended_{true, false};
    std::mutex commandLock_;
    std::vector<Command> commands_;

    // Owned by the engine thread while it runs.
    bool decoderStarted_ = false;
    int32_t recordFlags_ = 0;  // decode flags of the last record taken
    uint32_t fieldFlag_ = 0;
    uint64_t emptySteps_ = 0;
    BitRateMeter bitRate_;
    FrameRateMeter frameRate_;
};

}  // namespace plavex
