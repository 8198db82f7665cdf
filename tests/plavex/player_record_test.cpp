// Recording through the player object with its real recorder: Rec and
// StopRecord in live state, the record state reported and read back, the
// frames of the live input in the file, and a live stop that ends the
// recording.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "media/container.h"
#include "platform/file.h"
#include "player.h"
#include "player_test_parts.h"
#include "qx_player.h"
#include "stream_records.h"
#include "test_support.h"

namespace {

using plavex::CPlayer;

class RealRecorderFactory : public plavextest::LivePartFactory {
public:
    std::unique_ptr<plavex::IRecorder> MakeRecorder(const QX_PLAYER_VideoAttr* video,
                                                    const QX_PLAYER_AudioAttr* audio,
                                                    plavex::IPlayerStateSink* listener) override {
        return PlayerPartFactory::MakeRecorder(video, audio, listener);
    }
};

struct RecordStates {
    std::vector<int> values;
};

int QX_STDCALL OnState(QX_PLAYER_Handle, int type, int value, void* user) {
    if (type == QX_PLAYER_STATE_TYPE_RECORD)
        static_cast<RecordStates*>(user)->values.push_back(value);
    return 0;
}

std::vector<uint8_t> Unit(uint8_t nalHeader, uint8_t fill) {
    return {0, 0, 0, 1, nalHeader, 0x80, fill, fill, fill, fill};
}

// The fill byte of a picture made by Unit: the byte repeated four times.
uint8_t FillOf(const std::vector<uint8_t>& b) {
    for (size_t i = 0; i + 4 <= b.size(); ++i) {
        if (b[i] != 0 && b[i] == b[i + 1] && b[i] == b[i + 2] && b[i] == b[i + 3]) return b[i];
    }
    return 0;
}

class PlayerRecording : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CPlayer::Create(factory_, &player_), 0);
        ASSERT_EQ(player_->SetStateCallBack(OnState, &states_), 0);
    }
    void TearDown() override { CPlayer::Destroy(player_); }

    // Key frame, two P frames, and the start of one more that ends them.
    void PushPictures() {
        for (const auto& u : {Unit(0x65, 1), Unit(0x41, 2), Unit(0x41, 3), Unit(0x41, 4)}) {
            ASSERT_EQ(player_->InputVideo(u.data(), int32_t(u.size()), 0, 0), 0);
            plavextest::DrainRing(player_->LiveEngine()->Ring());
        }
    }

    RealRecorderFactory factory_;
    CPlayer* player_ = nullptr;
    RecordStates states_;
};

TEST_F(PlayerRecording, RecAndStopRecordInLiveState) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "live.avi");
    EXPECT_EQ(player_->StartRecord(path.c_str(), 4, 1), QX_PLAYER_ERR_STATE);  // idle
    ASSERT_EQ(player_->Play(), 0);
    ASSERT_EQ(player_->StartRecord(path.c_str(), 4, 1), 0);
    EXPECT_EQ(player_->StartRecord(path.c_str(), 4, 1), QX_PLAYER_ERR_STATE);
    int32_t state = 0;
    ASSERT_EQ(player_->GetState(QX_PLAYER_STATE_TYPE_RECORD, &state), 0);
    EXPECT_EQ(state, 1);
    PushPictures();
    ASSERT_EQ(player_->StopRecord(), 0);
    EXPECT_EQ(player_->StopRecord(), QX_PLAYER_ERR_STATE);
    ASSERT_EQ(player_->GetState(QX_PLAYER_STATE_TYPE_RECORD, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(states_.values, (std::vector<int>{1, 0}));

    AviReaderContext reader = AviReader_Open(path.c_str());
    ASSERT_NE(reader, nullptr);
    ContainerFrame frame;
    std::vector<uint8_t> fills;
    while (AviReader_ReadChunk(reader, &frame) == 0) {
        fills.push_back(FillOf(std::vector<uint8_t>(frame.data, frame.data + frame.size)));
    }
    AviReader_Close(reader);
    EXPECT_EQ(fills, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(PlayerRecording, LiveStopEndsTheRecording) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "live.264");
    ASSERT_EQ(player_->Play(), 0);
    ASSERT_EQ(player_->StartRecord(path.c_str(), 5, 0), 0);
    PushPictures();
    ASSERT_EQ(player_->Stop(), 0);
    EXPECT_EQ(states_.values, (std::vector<int>{1, 0}));
    std::vector<uint8_t> file;
    ASSERT_TRUE(plat::ReadWholeFile(path, &file));
    // The three whole pictures, in order; the fourth is not complete yet.
    std::vector<uint8_t> fills;
    for (size_t at = 0; at + 10 <= file.size(); at += 4) {
        const uint8_t f =
            FillOf(std::vector<uint8_t>(file.begin() + long(at), file.begin() + long(at) + 10));
        if (f != 0 && (fills.empty() || fills.back() != f)) fills.push_back(f);
    }
    EXPECT_EQ(fills, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(player_->StartRecord(path.c_str(), 3, 0), QX_PLAYER_ERR_STATE);
}

// A recording begun between key frames, and one begun again at once after
// a stop (a manual split), start with the stream's SPS and PPS: without them
// no picture before the next key frame could be decoded.
TEST_F(PlayerRecording, RecordingsBegunBetweenKeyFramesStartWithTheStreamsSets) {
    ASSERT_EQ(player_->Play(), 0);
    const auto push = [&](const std::vector<uint8_t>& u) {
        ASSERT_EQ(player_->InputVideo(u.data(), int32_t(u.size()), 0, 0), 0);
        plavextest::DrainRing(player_->LiveEngine()->Ring());
    };
    const std::vector<uint8_t> sps = Unit(0x67, 7), pps = Unit(0x68, 8);
    for (const auto& u : {sps, pps, Unit(0x65, 1), Unit(0x41, 2)}) push(u);
    const std::string dir = qxtest::ScratchDir();
    const std::string first = plat::JoinPath(dir, "a.264"), second = plat::JoinPath(dir, "b.264");
    ASSERT_EQ(player_->StartRecord(first.c_str(), 5, 1), 0);
    push(Unit(0x41, 3));
    push(Unit(0x41, 4));
    ASSERT_EQ(player_->StopRecord(), 0);
    ASSERT_EQ(player_->StartRecord(second.c_str(), 5, 1), 0);
    push(Unit(0x41, 5));
    ASSERT_EQ(player_->StopRecord(), 0);
    for (const auto& [path, fills] : {std::pair{first, std::vector<uint8_t>{2, 3}},
                                      std::pair{second, std::vector<uint8_t>{4}}}) {
        // The pictures as cut: each next start code's first zero ends the
        // picture before it.
        std::vector<uint8_t> pictures;
        for (uint8_t f : fills) {
            const std::vector<uint8_t> p = Unit(0x41, f);
            pictures.insert(pictures.end(), p.begin(), p.end());
        }
        pictures.push_back(0);
        std::vector<uint8_t> expected = sps;
        expected.insert(expected.end(), pps.begin(), pps.end());
        expected.insert(expected.end(), pictures.begin() + 1, pictures.end());
        std::vector<uint8_t> file;
        ASSERT_TRUE(plat::ReadWholeFile(path, &file));
        EXPECT_EQ(file, expected) << path;
    }
}

}  // namespace
