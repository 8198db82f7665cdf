// Talk over a capture device the test drives: frames and their time stamps,
// partial buffers, mute, failures at start, and stops that cannot hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "../panoctl/watchdog.h"
#include "audio_talk.h"
#include "platform/event.h"
#include "player.h"
#include "player_test_parts.h"
#include "sound_test_devices.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using plavex::CTalk;
using plavextest::ScriptedWaveIn;
using Bytes = std::vector<uint8_t>;

struct Frame {
    Bytes bytes;
    uint64_t timeStamp;
};

class Sinks : public plavex::IPlayerTalkSink, public plavex::IPlayerStateSink {
public:
    int32_t DeliverTalk(const plavex::CMediaBuffer* b) override {
        frames.push_back(
            {Bytes(b->frame.data, b->frame.data + b->frame.length), b->frame.timeStamp});
        if (onFrame) onFrame();
        return 0;
    }
    int32_t ReportState(int32_t type, int32_t value) override {
        states.push_back(type * 10 + value);
        return 0;
    }
    std::vector<Frame> frames;
    std::vector<int32_t> states;
    std::function<void()> onFrame;
};

Bytes Tone(size_t samples, size_t first) {
    Bytes b(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
        const auto s =
            static_cast<int16_t>(6000 * std::sin(2 * kPi * 440 * double(first + i) / 8000));
        std::memcpy(&b[i * 2], &s, 2);
    }
    return b;
}

int64_t MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 t0)
        .count();
}

class Talk : public ::testing::Test {
protected:
    void Make(const QX_PLAYER_AudioAttr& record) {
        record_ = record;
        auto device = std::make_unique<ScriptedWaveIn>();
        device_ = device.get();
        talk_ = std::make_unique<CTalk>(
            &sinks_, std::make_unique<plavex::CCaptureDevice>(std::move(device)));
        ASSERT_EQ(talk_->SetTalkAttr(&record_), 0);
    }
    void TearDown() override {
        if (talk_) talk_->StopTalk();
    }
    QX_PLAYER_AudioAttr record_{};
    Sinks sinks_;
    ScriptedWaveIn* device_ = nullptr;
    std::unique_ptr<CTalk> talk_;
};

const QX_PLAYER_AudioAttr kPcm8k = {8, 8000, 16, 128000, 2, 1, 0, 0};
const QX_PLAYER_AudioAttr kAlaw = {1, 8000, 8, 64000, 1, 1, 0, 0};

TEST_F(Talk, CapturedToneReachesTheSinkIn20MillisecondFrames) {
    Make(kPcm8k);
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    EXPECT_EQ(device_->format.samplesPerSec, 8000u);
    EXPECT_EQ(device_->format.blockAlign, 2);
    EXPECT_EQ(device_->Queued(), 10u);
    for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(device_->Fill(Tone(160, 160 * k).data(), 320));
    ASSERT_EQ(sinks_.frames.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(sinks_.frames[k].bytes, Tone(160, 160 * k));
        EXPECT_EQ(sinks_.frames[k].timeStamp, 20 * k);
    }
    EXPECT_EQ(device_->Queued(), 10u);  // every buffer back in circulation
    EXPECT_EQ(talk_->StopTalk(), 0);
    EXPECT_EQ(sinks_.states, (std::vector<int32_t>{21, 20}));
}

// The clock follows the bytes recorded and the format's byte rate; a partly
// filled buffer goes on with what it holds.
TEST_F(Talk, PartialBuffersAndTheClockFollowTheFormat) {
    Make({8, 16000, 16, 256000, 2, 1, 0, 0});
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    const Bytes tone = Tone(160, 0);
    for (uint32_t n : {320u, 200u, 320u}) ASSERT_TRUE(device_->Fill(tone.data(), n));
    ASSERT_EQ(sinks_.frames.size(), 3u);
    const uint32_t lengths[] = {320, 200, 320};
    const uint64_t stamps[] = {0, 10, 16};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(sinks_.frames[k].bytes.size(), lengths[k]);
        EXPECT_EQ(sinks_.frames[k].timeStamp, stamps[k]);
    }
    EXPECT_EQ(sinks_.frames[1].bytes, Bytes(tone.begin(), tone.begin() + 200));
}

// Mute silences the microphone before encoding: G.711 frames carry the
// code of silence, not zero bytes (a full-scale step for A-law).
TEST_F(Talk, MuteSendsTheCodecsOwnSilence) {
    Make(kAlaw);
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    ASSERT_EQ(talk_->SetMute(1), 0);
    ASSERT_TRUE(device_->Fill(Tone(160, 0).data(), 320));
    ASSERT_EQ(sinks_.frames.size(), 1u);
    Bytes want(164, 0xD5);  // header 00 01 50 00, then 160 codes
    want[0] = 0x00;
    want[1] = 0x01;
    want[2] = 0x50;
    want[3] = 0x00;
    EXPECT_EQ(sinks_.frames[0].bytes, want);
    ASSERT_EQ(talk_->SetMute(0), 0);
    ASSERT_TRUE(device_->Fill(Tone(160, 0).data(), 320));
    EXPECT_NE(sinks_.frames[1].bytes, want);
    EXPECT_EQ(talk_->SetMute(2), QX_PLAYER_ERR_INVALID_ARG);
}

TEST_F(Talk, DeviceThatDoesNotOpenFailsTheStart) {
    Make(kPcm8k);
    device_->opens = false;
    EXPECT_EQ(talk_->StartTalk(&sinks_), QX_PLAYER_ERR_BUFFER);
    EXPECT_EQ(talk_->IsTalking(), 0);
    EXPECT_TRUE(sinks_.states.empty());
}

TEST_F(Talk, StartAndStopRefusals) {
    Make({4, 8000, 2, 20000, 2, 1, 0, 0});
    EXPECT_EQ(talk_->StopTalk(), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(talk_->StartTalk(&sinks_), QX_PLAYER_ERR_INVALID_ARG);
    EXPECT_EQ(talk_->IsTalking(), 0);
    ASSERT_EQ(talk_->SetTalkAttr(&kAlaw), 0);
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    EXPECT_EQ(talk_->StartTalk(&sinks_), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(talk_->SetTalkAttr(&kPcm8k), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(device_->openCount, 1);
}

// The talk callback may end the talk it is called for: no further frame is
// delivered, and the capture device, which cannot be reset from its own
// callback, is closed by the next stop or start made elsewhere.
TEST_F(Talk, StopTalkFromTheSinkEndsTheTalk) {
    const panoctl::standin::Watchdog watchdog(60);
    Make(kPcm8k);
    int32_t inside = -1;
    sinks_.onFrame = [&] { inside = talk_->StopTalk(); };
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    ASSERT_TRUE(device_->Fill(Tone(160, 0).data(), 320));
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(talk_->IsTalking(), 0);
    EXPECT_TRUE(talk_->OnCaptureThread() == false);
    EXPECT_EQ(sinks_.states, (std::vector<int32_t>{21, 20}));
    for (uint32_t i = 0;
         i < 2 * plavex::CWaveIn::kBuffers && device_->Fill(Tone(160, 0).data(), 320); ++i) {
    }
    EXPECT_EQ(sinks_.frames.size(), 1u);
    sinks_.onFrame = nullptr;
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    EXPECT_EQ(device_->openCount, 2);
    ASSERT_TRUE(device_->Fill(Tone(160, 0).data(), 320));
    EXPECT_EQ(sinks_.frames.size(), 2u);
    EXPECT_EQ(talk_->StopTalk(), 0);
}

// A stop from another thread waits for the frame being delivered, however
// long the callback takes: the encoder and the frame stay until it returns.
TEST_F(Talk, StopWaitsForTheDeliveryInFlight) {
    const panoctl::standin::Watchdog watchdog(60);
    Make(kAlaw);
    plat::Event inSink{true, false}, stopReturned{true, false};
    bool stoppedMeanwhile = true;
    sinks_.onFrame = [&] {
        inSink.Set();
        stoppedMeanwhile = stopReturned.Wait(2500);
    };
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    std::thread capture([&] { device_->Fill(Tone(160, 0).data(), 320); });
    ASSERT_TRUE(inSink.Wait(10000));
    EXPECT_EQ(talk_->StopTalk(), 0);
    stopReturned.Set();
    capture.join();
    EXPECT_FALSE(stoppedMeanwhile);
    ASSERT_EQ(sinks_.frames.size(), 1u);
    EXPECT_EQ(sinks_.frames[0].bytes.size(), 164u);
    EXPECT_EQ(talk_->IsTalking(), 0);
}

// A stop before any buffer came back waits for all of them, so none is
// freed while the device holds it.
TEST_F(Talk, StopBeforeTheFirstBufferTakesEveryBufferBack) {
    Make(kPcm8k);
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    EXPECT_EQ(talk_->StopTalk(), 0);
    EXPECT_EQ(device_->Queued(), 0u);
    EXPECT_TRUE(sinks_.frames.empty());
}

TEST_F(Talk, StopReturnsWhenTheDeviceKeepsItsBuffers) {
    Make(kPcm8k);
    ASSERT_EQ(talk_->StartTalk(&sinks_), 0);
    device_->returnOnReset = false;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(talk_->StopTalk(), 0);
    EXPECT_LT(MsSince(t0), 2 * plavex::CWaveIn::kStopWaitMs + 2000);
    EXPECT_EQ(talk_->IsTalking(), 0);
    device_->returnOnReset = true;
    device_->Reset();
}

// Volumes go to the mixer of the capture device itself; without a mixer
// the caller's values stay as they were.
TEST_F(Talk, VolumesGoToTheCaptureDevicesMixer) {
    Make(kPcm8k);
    int32_t left = 7, right = 8;
    EXPECT_EQ(talk_->GetMicVolume(&left, &right), QX_PLAYER_ERR_NULL_PTR);
    EXPECT_EQ(left, 7);
    EXPECT_EQ(right, 8);
    device_->mixer = true;
    ASSERT_EQ(talk_->SetMicVolume(300, 0), 0);
    EXPECT_EQ(device_->lastLine, plavex::MixerLine::kMicrophone);
    ASSERT_EQ(talk_->GetMicVolume(&left, &right), 0);
    EXPECT_EQ(left, 300);
    EXPECT_EQ(right, 300);
    ASSERT_EQ(talk_->SetSpeakerVolume(500, 0), 0);
    EXPECT_EQ(device_->lastLine, plavex::MixerLine::kSpeakers);
    ASSERT_EQ(talk_->GetSpeakerVolume(nullptr, &right), 0);
    EXPECT_EQ(right, 500);
}

// The player's talk over a capture device the test drives.
class ScriptedTalkFactory : public plavextest::LivePartFactory {
public:
    std::unique_ptr<plavex::ITalk> MakeTalk(plavex::IPlayerStateSink* listener) override {
        auto device = std::make_unique<ScriptedWaveIn>();
        this->device = device.get();
        return std::make_unique<CTalk>(listener,
                                       std::make_unique<plavex::CCaptureDevice>(std::move(device)));
    }
    ScriptedWaveIn* device = nullptr;
};

struct TalkCall {
    plavex::CPlayer* player = nullptr;
    int frames = 0;
    int32_t stopInside = -1;
};

int QX_STDCALL StopFromTalk(QX_PLAYER_Handle, const uint8_t*, int, uint32_t, uint32_t, void* user) {
    auto* call = static_cast<TalkCall*>(user);
    ++call->frames;
    call->stopInside = call->player->StopTalk();
    return 0;
}

// A live player over the scripted capture device.
class PlayerTalk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(plavex::CPlayer::Create(factory_, &player_), 0);
        ASSERT_NE(factory_.device, nullptr);
        ASSERT_EQ(player_->Play(), 0);
    }
    void TearDown() override {
        if (player_ == nullptr) return;
        EXPECT_EQ(player_->Stop(), 0);
        EXPECT_EQ(plavex::CPlayer::Destroy(player_), 0);
    }
    const panoctl::standin::Watchdog watchdog_{60};
    ScriptedTalkFactory factory_;
    plavex::CPlayer* player_ = nullptr;
};

// The caller's talk callback calls StopTalk: the talk ends at once, and
// the player's live stop after it closes the capture device.
TEST_F(PlayerTalk, TalkCallbackStopsTheTalk) {
    TalkCall call;
    call.player = player_;
    ASSERT_EQ(player_->StartTalk(StopFromTalk, &call), 0);
    ASSERT_TRUE(factory_.device->Fill(Tone(160, 0).data(), 320));
    EXPECT_EQ(call.stopInside, 0);
    int32_t talking = -1;
    ASSERT_EQ(player_->GetState(QX_PLAYER_STATE_TYPE_TALK, &talking), 0);
    EXPECT_EQ(talking, 0);
    for (uint32_t i = 0;
         i < 2 * plavex::CWaveIn::kBuffers && factory_.device->Fill(Tone(160, 0).data(), 320);
         ++i) {
    }
    EXPECT_EQ(call.frames, 1);
    EXPECT_EQ(player_->StopTalk(), QX_PLAYER_ERR_STATE);
}

int QX_STDCALL CountTalk(QX_PLAYER_Handle, const uint8_t*, int, uint32_t, uint32_t, void* user) {
    ++static_cast<TalkCall*>(user)->frames;
    return 0;
}

// A second start while talking is refused and leaves the running talk as it
// was: its callback and user pointer keep receiving the captured frames.
TEST_F(PlayerTalk, StartWhileTalkingKeepsTheRunningCallback) {
    TalkCall first, second;
    second.player = player_;
    ASSERT_EQ(player_->StartTalk(CountTalk, &first), 0);
    EXPECT_EQ(player_->StartTalk(StopFromTalk, &second), QX_PLAYER_ERR_STATE);
    for (size_t k = 0; k < 2; ++k)
        ASSERT_TRUE(factory_.device->Fill(Tone(160, 160 * k).data(), 320));
    EXPECT_EQ(first.frames, 2);
    EXPECT_EQ(second.frames, 0);
    int32_t talking = -1;
    ASSERT_EQ(player_->GetState(QX_PLAYER_STATE_TYPE_TALK, &talking), 0);
    EXPECT_EQ(talking, 1);
    EXPECT_EQ(player_->StopTalk(), 0);
}

}  // namespace
