// The simulated camera's command lines (its faults on request from another
// process): which lines apply, to which cameras, and which are refused; and
// its streams paced picture by picture, as the capacity runs use them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "camsim/control_commands.h"
#include "live_fixture.h"

namespace {

class CamsimControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            camsim::Options options = strevotest::CameraOptions();
            options.address = i == 0 ? "127.0.0.1" : "127.0.0.2";
            owned.push_back(std::make_unique<camsim::CameraSim>(options));
            ASSERT_TRUE(owned.back()->Start());
            cameras.push_back(owned.back().get());
        }
    }
    bool Apply(const std::string& line) {
        std::string error;
        return camsim::ApplyControlCommand(line, cameras, &error);
    }
    std::vector<std::unique_ptr<camsim::CameraSim>> owned;
    std::vector<camsim::CameraSim*> cameras;
};

TEST_F(CamsimControlTest, LinesApplyToTheCamerasTheyNameAndBadLinesAreRefused) {
    const struct {
        const char* line;
        bool applies;
    } cases[] = {
        {"", true},
        {"# a remark", true},
        {"0 silence on", true},
        {"1 silence off", true},
        {"all drop", true},
        {"1 bad-packet", true},
        {"0 bad-replies 2", true},
        {"2 drop", false},
        {"-1 drop", false},
        {"x drop", false},
        {"0 silence maybe", false},
        {"0 explode", false},
        {"0 drop now", false},
        {"0 restart", false},
        {"0 bad-replies", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Apply(c.line), c.applies) << c.line;
}

TEST_F(CamsimControlTest, RestartTakesOnlyTheNamedCameraAwayUntilItsTimeIsUp) {
    ASSERT_TRUE(Apply("1 restart 60000"));
    EXPECT_TRUE(cameras[0]->Listening());
    EXPECT_FALSE(cameras[1]->Listening());
    ASSERT_TRUE(Apply("all restart 0"));
    EXPECT_TRUE(cameras[0]->WaitForListening(strevotest::kEventWaitMs));
    EXPECT_TRUE(cameras[1]->WaitForListening(strevotest::kEventWaitMs));
}

// Each picture's packets go back to back, one audio packet after each
// picture, the pictures no faster than their rate.
TEST(CamsimPacing, SendsPicturesAtTheirRateWithOneAudioPacketEach) {
    camsim::Options options = strevotest::CameraOptions();
    options.picturesPerSecond = 50;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    strevotest::Recorder client;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(client.Start(strevotest::StreamUrl(camera, "tcp")), 0);
    ASSERT_TRUE(client.WaitForPackets(1, 10));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(9 * 1000 / 50));
    const size_t audio = camera.Sent(1).size();
    std::set<uint32_t> pictures;
    for (const camsim::SentPacket& p : camera.Sent(0)) pictures.insert(p.timeStamp);
    EXPECT_LE(audio, pictures.size());
    EXPECT_GE(audio + 2, pictures.size());
}

// Every stream of a camera is a stream of its own, as a camera's channels
// are: each begins with the file's parameter sets and key picture and goes
// on through every picture after them, however many other streams run. A
// second stream started while the first runs gets the same payloads.
TEST(CamsimStreams, EachStreamStartsAtTheKeyPictureAndSkipsNothing) {
    camsim::CameraSim camera(strevotest::CameraOptions());
    ASSERT_TRUE(camera.Start());
    constexpr size_t kPayloads = 24;
    strevotest::Recorder first;
    ASSERT_EQ(first.Start(strevotest::StreamUrl(camera, "tcp", 11)), 0);
    ASSERT_TRUE(first.WaitForPackets(0, 3));
    strevotest::Recorder second;
    ASSERT_EQ(second.Start(strevotest::StreamUrl(camera, "tcp", 21)), 0);
    ASSERT_TRUE(first.WaitForPackets(0, kPayloads));
    ASSERT_TRUE(second.WaitForPackets(0, kPayloads));
    const auto a = first.Packets(0), b = second.Packets(0);
    const auto nalType = [](const std::vector<uint8_t>& p) {
        const size_t code = p.size() > 3 && p[2] == 1 ? 3 : 4;
        return p.size() > code ? p[code] & 0x1F : -1;
    };
    EXPECT_EQ(nalType(a[0].payload), 7) << "a stream begins with its sequence parameters";
    size_t same = 0;
    while (same < kPayloads && a[same].payload == b[same].payload &&
           a[same].timeStamp == b[same].timeStamp) {
        ++same;
    }
    EXPECT_EQ(same, kPayloads) << "the streams part at this payload";
}

// A camera that serves many connect/disconnect cycles in one process (the
// soak runs) ends holding what it held at the start: no session outlives
// its stream, and with its records off nothing of a connection is kept.
TEST(CamsimCycles, ConnectionsThatEndLeaveNothingBehind) {
    camsim::Options options = strevotest::CameraOptions();
    options.keepRecords = false;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());
    constexpr int kCycles = 20;
    for (int i = 0; i < kCycles; ++i) {
        strevotest::Recorder client;
        ASSERT_EQ(client.Start(strevotest::StreamUrl(camera, "tcp")), 0);
        ASSERT_TRUE(client.WaitForPackets(0, 1));
    }
    EXPECT_EQ(camera.StreamsStarted(), kCycles);
    EXPECT_TRUE(camera.WaitForNoSessions(strevotest::kEventWaitMs));
    EXPECT_TRUE(camera.Requests().empty());
    for (int kind = 0; kind < 3; ++kind) EXPECT_TRUE(camera.Sent(kind).empty()) << kind;
}

}  // namespace
