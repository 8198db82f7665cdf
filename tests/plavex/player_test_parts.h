// Stand-ins for the player parts that later libraries provide, recording what
// the player engine hands them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "player_parts.h"

namespace plavextest {

// One packet as RecordingAudioDecoder saw it: a copy of its bytes and the time stamp joined from
// the two 32-bit halves.
struct AudioFrameSeen {
    std::vector<uint8_t> bytes;
    uint64_t timeStamp;
};

// A display that takes every call and shows nothing.
class BlankDisplay : public plavex::IDisplay {
public:
    int32_t Init() override { return 0; }
    int32_t Release() override { return 0; }
    // Reports a renderer even though nothing is drawn, so code that checks for one goes on to call
    // Render.
    bool HasRenderer() const override { return true; }
    int32_t SetWindow(HWND) override { return 0; }
    int32_t Clear() override { return 0; }
    int32_t SetSurfaceMode(int32_t) override { return 0; }
    int32_t SetVsyncWait(int32_t) override { return 0; }
    int32_t SetMirror(int32_t, int32_t) override { return 0; }
    int32_t SetFreeze(int32_t) override { return 0; }
    int32_t Render(const uint8_t*, const uint8_t*, const uint8_t*, int32_t, int32_t, int32_t,
                   int32_t, uint32_t, uint32_t, int32_t) override {
        return 0;
    }
    // Always reports a 0 by 0 picture. Both pointers must be valid because both are written.
    int32_t GetPictureSize(int32_t* w, int32_t* h) const override {
        *w = *h = 0;
        return 0;
    }
    int32_t EnableOsd(int32_t) override { return 0; }
    int32_t SetPostDraw(QX_PLAYER_Handle, QX_PLAYER_PostDrawCallBackFn, void*) override {
        return 0;
    }
};

// Appends one AudioFrameSeen per Decode call, in call order. CreateDecoder and DestroyDecoder do
// nothing, so frames keeps everything across both.
class RecordingAudioDecoder : public plavex::IAudioDecodeManager {
public:
    int32_t CreateDecoder(const QX_PLAYER_AudioAttr*) override { return 0; }
    int32_t DestroyDecoder() override { return 0; }
    int32_t Decode(const uint8_t* data, int32_t length, uint32_t lo, uint32_t hi) override;

    std::vector<AudioFrameSeen> frames;
};

// Records nothing to disk. It keeps an on/off flag and counts frames, and state changes go to the
// listener.
class CountingRecorder : public plavex::IRecorder {
public:
    explicit CountingRecorder(plavex::IPlayerStateSink* listener) : listener_(listener) {}
    int32_t SetMediaAttr(const QX_PLAYER_VideoAttr*, const QX_PLAYER_AudioAttr*) override {
        return 0;
    }
    int32_t StartRecord(const char*, int32_t, int32_t) override;
    int32_t StopRecord() override;
    // Reads the flag that StartRecord sets and StopRecord clears.
    int32_t IsRecording() const override { return recording_.load(); }
    int32_t WriteVideo(const uint8_t*, int32_t, uint32_t, uint32_t, int32_t) override;
    int32_t WriteAudio(const uint8_t*, int32_t, uint32_t, uint32_t, int32_t) override;
    int32_t Reset() override { return 0; }

    // The counts are atomic, so they can be read while another thread is incrementing them.
    std::atomic<int32_t> videoFrames{0};
    std::atomic<int32_t> audioFrames{0};

private:
    // Not owned. It is dereferenced by StartRecord and StopRecord, so it must be non-null and
    // outlive the recorder.
    plavex::IPlayerStateSink* listener_;
    std::atomic<int32_t> recording_{0};
};

// Makes every part the live path needs; the audio decoder and the recorder
// are kept reachable for the test.
class LivePartFactory : public plavex::PlayerPartFactory {
public:
    std::unique_ptr<plavex::IVideoDecodeManager> MakeVideoDecodeManager(
        plavex::IPlayerFrameSink*) override;
    std::unique_ptr<plavex::IDisplay> MakeDisplay() override;
    std::unique_ptr<plavex::IAudioDecodeManager> MakeAudioDecodeManager() override;
    std::unique_ptr<plavex::ISoundOutput> MakeSoundOutput() override;
    std::unique_ptr<plavex::ISnapshot> MakeSnapshot(plavex::IDisplay*) override;
    std::unique_ptr<plavex::IRecorder> MakeRecorder(const QX_PLAYER_VideoAttr*,
                                                    const QX_PLAYER_AudioAttr*,
                                                    plavex::IPlayerStateSink* listener) override;

    // Both stay null until the matching Make call, and after that they point at the part made
    // last.
    RecordingAudioDecoder* audio = nullptr;
    CountingRecorder* recorder = nullptr;
};

}  // namespace plavextest
