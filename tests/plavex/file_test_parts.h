// Stand-ins around the file engine that record what it does: the pictures
// it shows with their time stamps and times, the sound it queues, and the
// states it reports.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "file_player.h"
#include "file_sound.h"
#include "player_parts.h"
#include "player_test_parts.h"
#include "video_decode_manager.h"

namespace plavextest {

using plavextest::BlankDisplay;

struct Shown {
    uint64_t timeStamp;
    uint64_t at;  // monotonic, 100 ns
    const uint8_t* y;
    int32_t width, height;
};

// Waits, bounded, for a condition on a recorded log.
class Log {
public:
    template <class Pred>
    bool WaitFor(Pred pred, uint32_t timeoutMs) {
        std::unique_lock<std::mutex> hold(mutex_);
        return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                                 [&] { return pred(); });
    }

protected:
    void Changed() { changed_.notify_all(); }
    std::mutex mutex_;
    std::condition_variable changed_;
};

// A display that records every picture drawn; it can hold the drawing
// thread at a gate after a given number of new pictures.
class RenderLog : public BlankDisplay, public Log {
public:
    int32_t Render(const uint8_t* y, const uint8_t*, const uint8_t*, int32_t width, int32_t height,
                   int32_t, int32_t, uint32_t lo, uint32_t hi, int32_t) override;

    // Every call, redraws included.
    std::vector<Shown> Calls();
    // One entry per change of the picture drawn.
    std::vector<Shown> Pictures();
    size_t PictureCount();
    bool WaitPictures(size_t n, uint32_t timeoutMs);
    bool WaitCalls(size_t n, uint32_t timeoutMs);
    // Holds the drawing thread once `pictures` pictures were drawn, until
    // Open() (bounded).
    void CloseGateAfter(size_t pictures) { gateAfter_ = pictures; }
    void OpenGate();
    // Called on the drawing thread inside each draw, after it is recorded and
    // outside the log's lock, as a caller's post-draw callback is. Set before
    // the engine plays.
    std::function<void()> postDraw;

private:
    void Record(const uint8_t* y, int32_t width, int32_t height, uint32_t lo, uint32_t hi);

    std::vector<Shown> calls_;
    std::vector<Shown> pictures_;
    size_t gateAfter_ = SIZE_MAX;
    bool gateOpen_ = false;
};

// A sound output whose queue the test controls: the engine's decoder adds
// a record per frame; nothing drains unless told. Like a device, it tells
// its sink as records leave and when it stops.
class FakeSound : public plavex::ISoundOutput {
public:
    int32_t SetFormat(const QX_PLAYER_AudioAttr*) override { return 0; }
    int32_t Start(int32_t) override {
        playing = canPlay.load();
        return 0;
    }
    int32_t Stop() override {
        playing = false;
        Tell();
        return 0;
    }
    int32_t SetMute(int32_t) override { return 0; }
    int32_t Flush() override {
        ++flushes;
        if (!fixedQueue) queued = 0;
        return 0;
    }
    // A playing device drains: every look finds one record fewer.
    uint32_t QueuedRecords() const override {
        uint32_t n = queued.load();
        if (playing && drains && !fixedQueue && n > 0 && queued.compare_exchange_strong(n, n - 1))
            Tell();
        return n;
    }
    // One block played back by a device that does not drain on its own.
    void PlayBlock() {
        if (queued.load() > 0) --queued;
        Tell();
    }
    bool IsPlaying() const override { return playing.load(); }
    void SetProgressSink(plavex::ISoundProgressSink* sink) override {
        std::lock_guard<std::mutex> hold(sinkLock_);
        sink_ = sink;
    }
    int32_t SetThresholds(int32_t, int32_t) override { return 0; }
    int32_t GetPlayedTime(uint64_t* out) const override {
        *out = 0;
        return 0;
    }

    std::atomic<bool> canPlay{true};
    mutable std::atomic<bool> playing{false};
    std::atomic<bool> fixedQueue{false};  // the queue count stays as set
    std::atomic<bool> drains{true};       // false: records leave only by PlayBlock
    mutable std::atomic<uint32_t> queued{0};
    std::atomic<uint32_t> flushes{0};
    uint32_t capacity = 20;  // records before the ring is full

private:
    void Tell() const {
        std::lock_guard<std::mutex> hold(sinkLock_);
        if (sink_ != nullptr) sink_->OnSoundProgress();
    }
    mutable std::mutex sinkLock_;
    plavex::ISoundProgressSink* sink_ = nullptr;
};

class FakeAudioDecoder : public plavex::IAudioDecodeManager, public Log {
public:
    explicit FakeAudioDecoder(FakeSound& sound) : sound_(sound) {}
    int32_t CreateDecoder(const QX_PLAYER_AudioAttr*) override { return 0; }
    int32_t DestroyDecoder() override { return 0; }
    int32_t Decode(const uint8_t*, int32_t, uint32_t, uint32_t) override;
    // Counts of frames taken and of frames refused for want of room.
    bool WaitFrames(uint32_t n, uint32_t timeoutMs);
    bool WaitRefused(uint32_t n, uint32_t timeoutMs);
    std::atomic<uint32_t> frames{0};
    std::atomic<uint32_t> refused{0};

private:
    FakeSound& sound_;
};

class StateLog : public plavex::IPlayerStateSink, public Log {
public:
    int32_t ReportState(int32_t type, int32_t value) override;
    std::vector<int32_t> States();
    bool WaitState(int32_t value, uint32_t timeoutMs, size_t times = 1);
    // Until `n` reports of any state have come.
    bool WaitReports(size_t n, uint32_t timeoutMs);
    size_t Count(int32_t value);
    // Called on the reporting thread after a report of `value`.
    std::function<void()> onState;
    int32_t onValue = -1;

private:
    std::vector<int32_t> states_;
};

// A file engine wired to the stand-ins and a real video decode manager; to
// `output` in place of the stand-in sound when one is given (the stand-in
// decoder still counts its records).
struct EngineRig {
    explicit EngineRig(plavex::ISoundOutput* output = nullptr);
    ~EngineRig();

    QX_PLAYER_FileAttr file{};
    QX_PLAYER_VideoAttr video{QX_PLAYER_VIDEO_H264, 144, 176, 2000000, 25};
    QX_PLAYER_AudioAttr audio{};
    plavex::CVideoDecodeManager videoDecode{nullptr};
    RenderLog display;
    FakeSound sound;
    FakeAudioDecoder audioDecode{sound};
    StateLog states;
    std::unique_ptr<plavex::CFilePlayer> engine;
};

std::string FixturePath(const std::string& name);
// Until the engine waits for more of its file: paused, unreported, while
// the picture on screen is drawn again and again. False when it does not.
bool WaitForGrowthPause(EngineRig& rig, uint32_t timeoutMs);
// Grows the followed file with `grow` and changes the speed on two threads,
// Fast on one and Slow on the other, through the play after growth until
// the engine waits for more again. False when it did not play on.
bool RaceSpeedsThroughGrowth(EngineRig& rig, const std::function<void()>& grow, uint32_t timeoutMs);
// The first `n` pictures of an Annex-B stream of one slice per picture,
// each with the parameter sets in front of it.
std::vector<std::vector<uint8_t>> LeadingPictures(const std::vector<uint8_t>& stream, size_t n);
// A recording with sound as a recorder writes it while it is followed: the
// Tz264 header, then each picture with a sound chunk; then at least
// `bytes` more of sound chunks (ADPCM blocks the stand-in decoder takes as
// they are).
std::vector<uint8_t> SoundRecordingStart(const std::vector<std::vector<uint8_t>>& pictures);
std::vector<uint8_t> SoundRecordingMore(size_t bytes);
// Median gap (100 ns) between consecutive new pictures.
uint64_t MedianGap(const std::vector<Shown>& pictures);

}  // namespace plavextest
