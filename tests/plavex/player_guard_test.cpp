// The player object with the live parts in place: state changes and their
// callbacks, input reaching the ring, and the calls that callers make at
// once from receive threads and their own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "player.h"
#include "player_test_parts.h"
#include "qx_player.h"
#include "stream_records.h"
#include "test_support.h"

namespace {

using plavex::CPlayer;

struct Notices {
    std::atomic<int> playerChanges{0};
    std::atomic<int> lastPlayer{-1};
    std::atomic<int> recordChanges{0};
    std::atomic<int> inputsFromCallback{0};
    std::atomic<int> inputResult{0};
    CPlayer* player = nullptr;
};

const std::vector<uint8_t> kSlice = {0, 0, 0, 1, 0x41, 0x80, 0x11, 0x22, 0x33};

int QX_STDCALL OnState(QX_PLAYER_Handle, int type, int value, void* user) {
    auto* n = static_cast<Notices*>(user);
    if (type == QX_PLAYER_STATE_TYPE_PLAYER) {
        ++n->playerChanges;
        n->lastPlayer = value;
    } else if (type == QX_PLAYER_STATE_TYPE_RECORD) {
        ++n->recordChanges;
        // A callback may call back into the player: it must not run while
        // the handle's guard is held.
        n->inputResult =
            n->player->InputVideo(kSlice.data(), static_cast<int32_t>(kSlice.size()), 0, 0);
        ++n->inputsFromCallback;
    }
    return 0;
}

class LivePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CPlayer::Create(factory_, &player_), 0);
        notices_.player = player_;
        ASSERT_EQ(player_->SetStateCallBack(OnState, &notices_), 0);
    }
    void TearDown() override { CPlayer::Destroy(player_); }

    plavextest::LivePartFactory factory_;
    CPlayer* player_ = nullptr;
    Notices notices_;
};

TEST_F(LivePlayer, PlayAndStopChangeStateOnceEach) {
    ASSERT_EQ(player_->Play(), 0);
    EXPECT_EQ(player_->State(), QX_PLAYER_STATE_LIVE);
    EXPECT_EQ(notices_.playerChanges, 1);
    EXPECT_EQ(notices_.lastPlayer, 1);
    EXPECT_EQ(player_->Play(), QX_PLAYER_ERR_STATE);
    ASSERT_EQ(player_->Stop(), 0);
    EXPECT_EQ(player_->State(), QX_PLAYER_STATE_IDLE);
    EXPECT_EQ(notices_.playerChanges, 2);
    EXPECT_EQ(notices_.lastPlayer, 0);
    EXPECT_EQ(player_->Stop(), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(notices_.playerChanges, 2);
}

TEST_F(LivePlayer, InputReachesTheRingAndAudioTheDecoder) {
    ASSERT_EQ(player_->Play(), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(player_->InputVideo(kSlice.data(), static_cast<int32_t>(kSlice.size()), i, 0), 0);
    }
    const auto records = plavextest::DrainRing(player_->LiveEngine()->Ring());
    EXPECT_EQ(records.size(), 2u);
    // Default stream audio is G.726 16 kbit/s: 80-byte frames.
    std::vector<uint8_t> packet(4 + 200, 0x33);
    ASSERT_EQ(player_->InputAudio(packet.data(), static_cast<int32_t>(packet.size()), 0, 0), 0);
    EXPECT_EQ(factory_.audio->frames.size(), 2u);
}

TEST_F(LivePlayer, RecordCallbackRunsOutsideTheGuard) {
    ASSERT_EQ(player_->Play(), 0);
    std::promise<int> started;
    auto result = started.get_future();
    std::thread caller([&] { started.set_value(player_->StartRecord("r.avi", 4, 0)); });
    const bool finished = result.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!finished) {
        caller.detach();
        FAIL() << "StartRecord did not return: its callback ran under the guard";
    }
    caller.join();
    EXPECT_EQ(result.get(), 0);
    EXPECT_EQ(notices_.recordChanges, 1);
    EXPECT_EQ(notices_.inputsFromCallback, 1);
    EXPECT_EQ(notices_.inputResult, 0);
    EXPECT_EQ(player_->Stop(), 0);  // stops the recording too
    EXPECT_EQ(notices_.recordChanges, 2);
}

// Receive threads push video and audio while the caller's thread records,
// takes snapshots and finally stops the player.
TEST_F(LivePlayer, InputRacesRecordSnapshotAndStop) {
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(player_->Play(), 0);
        std::atomic<bool> stop{false};
        std::atomic<int> accepted{0};
        auto pushVideo = [&] {
            for (int i = 0; i < 4000 && !stop; ++i) {
                if (player_->InputVideo(kSlice.data(), static_cast<int32_t>(kSlice.size()), i, 0) ==
                    0) {
                    ++accepted;
                }
            }
        };
        auto pushAudio = [&] {
            std::vector<uint8_t> packet(4 + 120, 0x44);
            for (int i = 0; i < 4000 && !stop; ++i) {
                player_->InputAudio(packet.data(), static_cast<int32_t>(packet.size()), i, 0);
            }
        };
        std::thread video(pushVideo), audio(pushAudio);
        // Let the receive threads get going before the caller's thread acts.
        for (int i = 0; i < 10000 && accepted == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::vector<uint8_t> snap(7589376);
        for (int i = 0; i < 50; ++i) {
            player_->StartRecord("r.avi", 4, 0);
            int size = static_cast<int>(snap.size());
            player_->SnapJpeg(snap.data(), &size, 80);
            player_->StopRecord();
        }
        EXPECT_EQ(player_->Stop(), 0);
        stop = true;
        video.join();
        audio.join();
        EXPECT_GT(accepted.load(), 0);
        EXPECT_EQ(player_->State(), QX_PLAYER_STATE_IDLE);
        EXPECT_EQ(player_->InputVideo(kSlice.data(), 9, 0, 0), QX_PLAYER_ERR_STATE);
    }
}

}  // namespace

namespace {

// Each display field is checked and applied on its own: a bad Freeze does
// not stop a valid new surface mode, and the call still reports the fault.
TEST_F(LivePlayer, DisplayFieldsApplyOneByOne) {
    const QX_PLAYER_DisplayAttr attr = {3, 0, 0, 1, 2};
    EXPECT_EQ(player_->SetMediaAttr(QX_PLAYER_ATTR_DISPLAY, &attr), QX_PLAYER_ERR_INVALID_ARG);
    QX_PLAYER_DisplayAttr back{};
    ASSERT_EQ(player_->GetMediaAttr(QX_PLAYER_ATTR_DISPLAY, &back), 0);
    EXPECT_EQ(back.SurfaceMode, 3);
    EXPECT_EQ(back.VsyncWait, 1);
    EXPECT_EQ(back.Freeze, 0);
    const QX_PLAYER_DisplayAttr mirrors = {3, 1, 2, 1, 0};
    EXPECT_EQ(player_->SetMediaAttr(QX_PLAYER_ATTR_DISPLAY, &mirrors), QX_PLAYER_ERR_INVALID_ARG);
    ASSERT_EQ(player_->GetMediaAttr(QX_PLAYER_ATTR_DISPLAY, &back), 0);
    EXPECT_EQ(back.MirrorLeftRight, 0);  // the pair is refused together
    const QX_PLAYER_VideoAttr video = {QX_PLAYER_VIDEO_H264, 288, 352, 2000000, 25};
    ASSERT_EQ(player_->Play(), 0);
    EXPECT_EQ(player_->SetMediaAttr(QX_PLAYER_ATTR_VIDEO, &video), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(player_->SetMediaAttr(QX_PLAYER_ATTR_DISPLAY, &mirrors), QX_PLAYER_ERR_INVALID_ARG);
}

volatile int gZero = 0;
int* volatile gNull = nullptr;

int QX_STDCALL StateWritingThroughNull(QX_PLAYER_Handle, int, int, void*) {
    *gNull = 1;
    return 0;
}
int QX_STDCALL FrameDividingByZero(QX_PLAYER_Handle, QX_PLAYER_FrameInfo*, void*, int extra) {
    return extra / gZero;
}

// A fault inside a user callback ends that callback with STATE, and the
// player goes on: state changes still land and the engine starts and stops.
TEST_F(LivePlayer, FaultsInsideCallbacksGiveStateAndThePlayerGoesOn) {
    if (!qxtest::kRealFaults) GTEST_SKIP() << "the sanitizer takes the fault signals";
    ASSERT_EQ(player_->SetStateCallBack(StateWritingThroughNull, nullptr), 0);
    ASSERT_EQ(player_->SetDecCallBack(FrameDividingByZero, nullptr), 0);
    EXPECT_EQ(player_->ReportState(QX_PLAYER_STATE_TYPE_RECORD, 0), QX_PLAYER_ERR_STATE);
    QX_PLAYER_FrameInfo frame{};
    EXPECT_EQ(player_->DeliverFrame(&frame, 3), QX_PLAYER_ERR_STATE);
    ASSERT_EQ(player_->Play(), 0);  // its report faults after the guard is let go
    EXPECT_EQ(player_->State(), QX_PLAYER_STATE_LIVE);
    EXPECT_EQ(player_->Stop(), 0);
    EXPECT_EQ(player_->State(), QX_PLAYER_STATE_IDLE);
    EXPECT_EQ(player_->DeliverFrame(&frame, 3), QX_PLAYER_ERR_STATE);
}

TEST(LiveBufferSizes, FollowTheVideoRecord) {
    struct Case {
        QX_PLAYER_VideoAttr video;
        uint32_t frame, ring;
    } cases[] = {
        {{4, 288, 352, 2000000, 25}, 80000, 800000},
        {{4, 1080, 1920, 2000000, 30}, 1555200, 6220800},
        {{4, 1080, 1920, 2000000, 60}, 1555200, 1555200},
        {{5, 480, 640, 2000000, 25}, 460800, 4608000},
        {{6, 480, 640, 2000000, 25}, 7558400, 60467200},
    };
    for (const Case& c : cases) {
        const plavex::LiveBufferSizes s = plavex::LiveBufferSizesFor(c.video);
        EXPECT_EQ(s.frame, c.frame) << c.video.Type << " " << c.video.Width;
        EXPECT_EQ(s.ring, c.ring) << c.video.Type << " " << c.video.Width;
    }
}

}  // namespace
