// The sound output's refill policy over a device the test drives: silence
// instead of empty blocks, the backlog rules, the largest record, mute, the
// queue interface and a Stop that cannot hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "audio_output.h"
#include "platform/event.h"
#include "sound_test_devices.h"

namespace {

using plavex::CWaveOut;
using plavextest::ScriptedWaveOut;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kLong = 30000;  // bounds every wait that should succeed

class SoundOutput : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<ScriptedWaveOut>();
        device_ = device.get();
        out_ = std::make_unique<CWaveOut>(std::move(device));
        const QX_PLAYER_AudioAttr pcm = {8, 8000, 16, 128000, 2, 1, 0, 0};
        ASSERT_EQ(out_->SetFormat(&pcm), 0);
    }
    // A record of `bytes` PCM bytes, every byte `value`, stamped `stamp`.
    void Queue(uint32_t bytes, uint8_t value, uint32_t stamp) {
        const Bytes pcm(bytes, value);
        ASSERT_EQ(out_->Ring()->Write(pcm.data(), bytes, stamp, 0), 0);
    }
    // Plays one block and returns what the refill wrote in its place.
    ScriptedWaveOut::Block PlayOne() {
        EXPECT_TRUE(device_->CompleteOne());
        return device_->LastWrite();
    }

    ScriptedWaveOut* device_ = nullptr;
    std::unique_ptr<CWaveOut> out_;
};

// Nothing waiting: 20 ms of silence, never an empty block (which the
// device would hand straight back).
TEST_F(SoundOutput, EmptyQueuePlaysTwentyMillisecondsOfSilence) {
    ASSERT_EQ(out_->Start(10), 0);
    ASSERT_EQ(device_->writes.size(), 5u);
    for (const auto& w : device_->writes) EXPECT_EQ(w.bytes, Bytes(320, 0));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(PlayOne().bytes, Bytes(320, 0));
    EXPECT_EQ(out_->Stop(), 0);
}

TEST_F(SoundOutput, ZeroLengthRecordPlaysSilence) {
    ASSERT_EQ(out_->Start(10), 0);
    ASSERT_EQ(out_->Ring()->Write(nullptr, 0, 5, 0), 0);
    EXPECT_EQ(PlayOne().bytes, Bytes(320, 0));
    EXPECT_EQ(out_->QueuedRecords(), 0u);
}

// Records of the largest size the decoder writes are read whole, one after
// the other (a read buffer a few bytes short drops every one of them).
TEST_F(SoundOutput, LargestRecordsPlayWhole) {
    ASSERT_EQ(out_->Start(10), 0);
    for (uint8_t i = 1; i <= 5; ++i) Queue(7679, i, i);
    for (uint8_t i = 1; i <= 5; ++i) EXPECT_EQ(PlayOne().bytes, Bytes(7679, i));
}

TEST_F(SoundOutput, BacklogRulesKeepTheNewestRecords) {
    ASSERT_EQ(out_->Start(10), 0);
    // Right after the start, eight waiting: one plays, four more go, three
    // stay.
    for (uint8_t i = 1; i <= 8; ++i) Queue(320, i, i);
    EXPECT_EQ(PlayOne().bytes, Bytes(320, 1));
    EXPECT_EQ(out_->QueuedRecords(), 3u);
    EXPECT_EQ(PlayOne().bytes, Bytes(320, 6));
    // Thirty-five waiting: thirty-one go, the oldest of the newest four
    // plays.
    out_->Ring()->Clear();
    for (uint8_t i = 1; i <= 35; ++i) Queue(320, i, i);
    EXPECT_EQ(PlayOne().bytes, Bytes(320, 32));
    EXPECT_EQ(out_->QueuedRecords(), 3u);
    // With the file engine's thresholds nothing is dropped.
    ASSERT_EQ(out_->SetThresholds(0, 2000), 0);
    out_->Ring()->Clear();
    for (uint8_t i = 1; i <= 40; ++i) Queue(320, i, i);
    EXPECT_EQ(PlayOne().bytes, Bytes(320, 1));
    EXPECT_EQ(out_->QueuedRecords(), 39u);
}

TEST_F(SoundOutput, MutedOutputConsumesRecordsAsZeros) {
    ASSERT_EQ(out_->Start(10), 0);
    ASSERT_EQ(out_->SetMute(1), 0);
    Queue(640, 7, 1);
    Queue(320, 7, 2);
    EXPECT_EQ(PlayOne().bytes, Bytes(640, 0));
    EXPECT_EQ(PlayOne().bytes, Bytes(320, 0));
    EXPECT_EQ(out_->QueuedRecords(), 0u);
    device_->volume = 1;
    ASSERT_EQ(out_->SetMute(0), 0);
    EXPECT_EQ(device_->volume, 0x80008000u);  // the volume read at creation
    EXPECT_EQ(out_->SetMute(2), QX_PLAYER_ERR_INVALID_ARG);
}

TEST_F(SoundOutput, QueueInterface) {
    uint32_t records = 9;
    uint64_t played = 9;
    EXPECT_EQ(out_->GetQueued(nullptr), QX_PLAYER_ERR_NULL_PTR);
    EXPECT_EQ(out_->GetPlayedTime(nullptr), QX_PLAYER_ERR_NULL_PTR);
    for (uint32_t i = 0; i < 3; ++i) Queue(320, 1, 100 + i);
    ASSERT_EQ(out_->GetQueued(&records), 0);
    EXPECT_EQ(records, 3u);
    EXPECT_EQ(out_->QueuedMs(), 60u);
    EXPECT_FALSE(out_->IsPlaying());
    ASSERT_EQ(out_->Start(10), 0);
    EXPECT_TRUE(out_->IsPlaying());
    EXPECT_EQ(out_->Flush(), QX_PLAYER_ERR_STATE);
    // The five silence blocks return, the first three refilled with the
    // records; then the block holding record 100 returns.
    for (int i = 0; i < 6; ++i) PlayOne();
    ASSERT_EQ(out_->GetPlayedTime(&played), 0);
    EXPECT_EQ(played, 100u);
    ASSERT_EQ(out_->Stop(), 0);
    EXPECT_FALSE(out_->IsPlaying());
    EXPECT_EQ(out_->Flush(), 0);
    EXPECT_EQ(out_->QueuedRecords(), 0u);
    const struct {
        int32_t silence, drop, result;
    } thresholds[] = {{0, 2000, 0},
                      {5, 5, QX_PLAYER_ERR_INVALID_ARG},
                      {-1, 5, QX_PLAYER_ERR_INVALID_ARG},
                      {6, 5, QX_PLAYER_ERR_INVALID_ARG}};
    for (const auto& t : thresholds) EXPECT_EQ(out_->SetThresholds(t.silence, t.drop), t.result);
}

// Whoever waits for room in the queue or for it to drain is told as each
// block is played back (its record has left the queue) and when the output
// stops; once the sink is taken away it is told nothing.
TEST_F(SoundOutput, TellsItsSinkAsBlocksArePlayedBackAndAtStop) {
    struct Count : plavex::ISoundProgressSink {
        void OnSoundProgress() override { ++told; }
        int told = 0;
    } sink;
    out_->SetProgressSink(&sink);
    Queue(320, 1, 100);
    ASSERT_EQ(out_->Start(10), 0);
    EXPECT_EQ(sink.told, 0);
    PlayOne();
    EXPECT_EQ(sink.told, 1);
    EXPECT_EQ(out_->QueuedRecords(), 0u);
    PlayOne();
    EXPECT_EQ(sink.told, 2);
    // The stop, then the five blocks the device's reset hands back.
    ASSERT_EQ(out_->Stop(), 0);
    EXPECT_EQ(sink.told, 2 + 1 + int(CWaveOut::kBlocks));
    out_->SetProgressSink(nullptr);
    ASSERT_EQ(out_->Start(10), 0);
    PlayOne();
    ASSERT_EQ(out_->Stop(), 0);
    EXPECT_EQ(sink.told, 2 + 1 + int(CWaveOut::kBlocks));
}

// A device that keeps its blocks: Stop still returns, after its bound.
TEST_F(SoundOutput, StopReturnsWhenTheDeviceKeepsItsBlocks) {
    device_->returnOnReset = false;
    ASSERT_EQ(out_->Start(10), 0);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(out_->Stop(), QX_PLAYER_ERR_BUFFER);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_LT(ms, CWaveOut::kStopWaitMs + 2000);
    EXPECT_FALSE(out_->IsPlaying());
    device_->returnOnReset = true;
}

// Two stops at once, and a stop racing a start, on two threads let go
// together: the device is closed exactly once for each time it was opened,
// and the output plays only while its device is open.
TEST_F(SoundOutput, RacingStopsCloseTheDeviceOncePerOpen) {
    const struct {
        const char* name;
        bool otherStarts;
    } races[] = {{"stop and stop", false}, {"stop and start", true}};
    for (const auto& race : races) {
        for (int round = 0; round < 300; ++round) {
            ASSERT_EQ(out_->Start(10), 0);
            plat::Event go(true, false);
            std::thread other([&] {
                go.Wait(kLong);
                if (race.otherStarts) {
                    out_->Start(10);
                } else {
                    out_->Stop();
                }
            });
            std::thread first([&] {
                go.Wait(kLong);
                out_->Stop();
            });
            go.Set();
            first.join();
            other.join();
            const int open = device_->openCount.load() - device_->closeCount.load();
            ASSERT_EQ(open, out_->IsPlaying() ? 1 : 0) << race.name << ", round " << round;
            ASSERT_EQ(out_->Stop(), 0);
            ASSERT_EQ(device_->closeCount.load(), device_->openCount.load())
                << race.name << ", round " << round;
        }
    }
}

TEST_F(SoundOutput, DeviceThatDoesNotOpenLeavesTheOutputStopped) {
    device_->opens = false;
    EXPECT_EQ(out_->Start(10), 0);
    EXPECT_FALSE(out_->IsPlaying());
    EXPECT_EQ(out_->LastResult(), QX_PLAYER_ERR_BUFFER);
    EXPECT_EQ(out_->Stop(), 0);
}

TEST_F(SoundOutput, FormatFromThePcmRecord) {
    const QX_PLAYER_AudioAttr stereo = {8, 44100, 16, 0, 0, 2, 0, 0};
    ASSERT_EQ(out_->SetFormat(&stereo), 0);
    EXPECT_EQ(out_->Format().blockAlign, 4);
    EXPECT_EQ(out_->Format().avgBytesPerSec, 176400u);
    EXPECT_EQ(out_->SilenceBytes(), 3528u);
    EXPECT_EQ(CWaveOut::ReadBufferBytes(), 7688u);
}

}  // namespace
