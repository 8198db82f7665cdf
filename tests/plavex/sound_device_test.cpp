// Sound through Wine's wave devices into the file-backed ALSA devices of
// this test's own sound folder (QXWINE_SOUND_DIR): played samples read back
// from the playback file, a tone written to the capture file read back from
// the talk callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "audio_device.h"
#include "audio_output.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "qx_player.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using plavex::CWaveOut;

std::string SoundFile(const char* name) {
    const char* dir = std::getenv("QXWINE_SOUND_DIR");
    return dir == nullptr ? std::string() : "Z:" + std::string(dir) + "/" + name;
}

std::vector<int16_t> ReadSamples(const std::string& path) {
    std::vector<int16_t> s;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return s;
    int16_t v;
    while (std::fread(&v, 2, 1, f) == 1) s.push_back(v);
    std::fclose(f);
    return s;
}

std::vector<int16_t> NonZero(const std::vector<int16_t>& s) {
    std::vector<int16_t> out;
    for (int16_t v : s) {
        if (v != 0) out.push_back(v);
    }
    return out;
}

// Waits (bounded) until done() holds.
template <class Done>
bool WaitFor(Done done, uint32_t ms) {
    const uint64_t end = plat::MonotonicMs() + ms;
    while (!done()) {
        if (plat::MonotonicMs() > end) return false;
        plat::SleepMs(5);
    }
    return true;
}

int64_t MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 t0)
        .count();
}

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (SoundFile("out.raw").empty()) GTEST_SKIP() << "no sound folder of its own";
    }
};

TEST_F(SoundDevice, PlaysExactSamplesAtFullVolume) {
    CWaveOut out(plavex::MakeWaveOutDevice());
    const QX_PLAYER_AudioAttr pcm = {8, 8000, 16, 128000, 2, 1, 0, 0};
    ASSERT_EQ(out.SetFormat(&pcm), 0);
    ASSERT_EQ(out.Start(10), 0);
    ASSERT_TRUE(out.IsPlaying()) << std::hex << out.LastResult();
    ASSERT_EQ(out.SetDeviceVolume(0xFFFFFFFFu), 0);
    const uint64_t before = out.BlocksDone();
    std::vector<int16_t> want;
    for (int r = 0; r < 5; ++r) {
        std::vector<int16_t> block(160);
        for (int k = 0; k < 160; ++k) block[k] = static_cast<int16_t>(1000 + 160 * r + k);
        want.insert(want.end(), block.begin(), block.end());
        ASSERT_EQ(out.Ring()->Write(reinterpret_cast<const uint8_t*>(block.data()), 320, r, 0), 0);
    }
    // The five primed blocks, the five records, and one more round.
    ASSERT_TRUE(WaitFor([&] { return out.BlocksDone() >= before + 15; }, 20000));
    EXPECT_EQ(out.QueuedRecords(), 0u);
    ASSERT_EQ(out.Stop(), 0);
    EXPECT_EQ(NonZero(ReadSamples(SoundFile("out.raw"))), want);
}

TEST_F(SoundDevice, StreamWithoutAudioPlaysSilenceAndStops) {
    CWaveOut out(plavex::MakeWaveOutDevice());
    const QX_PLAYER_AudioAttr pcm = {8, 8000, 16, 128000, 2, 1, 0, 0};
    ASSERT_EQ(out.SetFormat(&pcm), 0);
    ASSERT_EQ(out.Start(10), 0);
    ASSERT_TRUE(out.IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return out.BlocksDone() >= 50; }, 20000));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(out.Stop(), 0);
    EXPECT_LT(MsSince(t0), CWaveOut::kStopWaitMs + 1000);
    const std::vector<int16_t> played = ReadSamples(SoundFile("out.raw"));
    EXPECT_GE(played.size(), 45u * 160u);
    EXPECT_TRUE(NonZero(played).empty());
}

// --- Through the player -----------------------------------------------------

// G.711 A-law expansion as the Recommendation tabulates it.
int16_t Alaw(uint8_t code) {
    const int a = code ^ 0x55;
    const int exponent = (a >> 4) & 7;
    int mag = ((a & 15) << 4) + 8;
    if (exponent > 0) mag = (mag + 256) << (exponent - 1);
    return static_cast<int16_t>((a & 0x80) != 0 ? mag : -mag);
}

class PlayerSound : public SoundDevice {
protected:
    void SetUp() override {
        SoundDevice::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(QX_PLAYER_Initialize(&h_), 0);
    }
    void TearDown() override {
        if (h_ != nullptr) QX_PLAYER_Uninitialize(h_);
    }
    QX_PLAYER_Handle h_ = nullptr;
};

TEST_F(PlayerSound, LiveAudioReachesTheSoundDevice) {
    const QX_PLAYER_AudioAttr alaw = {1, 8000, 8, 64000, 1, 1, 0, 0};
    ASSERT_EQ(QX_PLAYER_SetMediaAttr(h_, 2, &alaw), 0);
    ASSERT_EQ(QX_PLAYER_Play(h_), 0);
    std::vector<int16_t> want;
    for (uint32_t p = 0; p < 10; ++p) {
        std::vector<uint8_t> packet = {0x00, 0x01, 0x50, 0x00};
        for (uint32_t k = 0; k < 160; ++k) {
            const auto code = static_cast<uint8_t>((p * 160 + k) * 37 + 11);
            packet.push_back(code);
            want.push_back(Alaw(code));
        }
        ASSERT_EQ(QX_PLAYER_InputAudioData(h_, packet.data(), int(packet.size()), p * 160, 0), 0);
    }
    EXPECT_TRUE(WaitFor(
        [&] { return NonZero(ReadSamples(SoundFile("out.raw"))).size() >= want.size(); }, 20000));
    ASSERT_EQ(QX_PLAYER_Stop(h_), 0);
    EXPECT_EQ(NonZero(ReadSamples(SoundFile("out.raw"))), want);
}

struct TalkSeen {
    std::mutex lock;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint64_t> stamps;
    std::atomic<int> stopInside{0};
    plat::Event enough{true, false};
};

int QX_STDCALL OnTalk(QX_PLAYER_Handle h, const uint8_t* data, int length, uint32_t low,
                      uint32_t high, void* user) {
    auto* seen = static_cast<TalkSeen*>(user);
    std::lock_guard<std::mutex> hold(seen->lock);
    seen->frames.emplace_back(data, data + length);
    seen->stamps.push_back((uint64_t{high} << 32) | low);
    // The callback ends the talk it is called for.
    if (seen->frames.size() == 12) {
        seen->stopInside = QX_PLAYER_StopTalk(h);
        seen->enough.Set();
    }
    return 0;
}

// A tone of rising loudness: every 160-sample stretch of it is unique.
int16_t ToneSample(size_t i) {
    return static_cast<int16_t>((2000.0 + double(i) / 4) *
                                std::sin(2 * kPi * 440 * double(i) / 8000));
}

// Where a 160-sample stretch stands in the tone, from sample `from` on;
// `count` when nowhere.
size_t FindInTone(const std::vector<int16_t>& stretch, size_t from, size_t count) {
    for (size_t i = from; i + stretch.size() <= count; ++i) {
        bool same = true;
        for (size_t k = 0; k < stretch.size() && same; ++k) same = ToneSample(i + k) == stretch[k];
        if (same) return i;
    }
    return count;
}

TEST_F(PlayerSound, CapturedToneReachesTheTalkCallback) {
    // The capture device reads 32-bit samples (its 16-bit sample in the top
    // half) from the capture file.
    const size_t count = 32000;
    FILE* f = std::fopen(SoundFile("in32.raw").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (size_t i = 0; i < count; ++i) {
        const int32_t v = int32_t(ToneSample(i)) * 65536;
        std::fwrite(&v, 4, 1, f);
    }
    std::fclose(f);

    const QX_PLAYER_AudioAttr pcm = {8, 8000, 16, 128000, 2, 1, 0, 0};
    ASSERT_EQ(QX_PLAYER_SetMediaAttr(h_, 3, &pcm), 0);
    ASSERT_EQ(QX_PLAYER_Play(h_), 0);
    TalkSeen seen;
    ASSERT_EQ(QX_PLAYER_StartTalk(h_, OnTalk, &seen), 0);
    int state = 0;
    ASSERT_EQ(QX_PLAYER_GetState(h_, 2, &state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_TRUE(seen.enough.Wait(20000));
    EXPECT_EQ(seen.stopInside.load(), 0);
    ASSERT_EQ(QX_PLAYER_GetState(h_, 2, &state), 0);
    EXPECT_EQ(state, 0);
    // The stop from inside the callback left the device to the next stop.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(QX_PLAYER_StopTalk(h_), QX_PLAYER_ERR_STATE);
    EXPECT_LT(MsSince(t0), 3000);
    ASSERT_EQ(QX_PLAYER_Stop(h_), 0);

    std::lock_guard<std::mutex> hold(seen.lock);
    ASSERT_EQ(seen.frames.size(), 12u);
    // Every frame is 20 ms of the tone, exactly as written, later in the
    // tone than the frame before (the device may skip, never reorder).
    size_t next = 0;
    for (size_t n = 0; n < 12; ++n) {
        ASSERT_EQ(seen.frames[n].size(), 320u) << n;
        EXPECT_EQ(seen.stamps[n], 20u * n) << n;
        std::vector<int16_t> got(160);
        std::memcpy(got.data(), seen.frames[n].data(), 320);
        const size_t at = FindInTone(got, next, count);
        ASSERT_LT(at, count) << "frame " << n << " is not a stretch of the tone";
        next = at + 160;
    }
}

}  // namespace
