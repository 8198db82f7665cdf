// Snapshots through the player object with its real display and snapshot
// parts over a fake draw device: the files, and the live input that keeps
// flowing while a snapshot waits for its picture.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "display.h"
#include "fake_draw_device.h"
#include "picture_files.h"
#include "player.h"
#include "player_test_parts.h"
#include "snapshot.h"

namespace {

using plavex::CPlayer;

class SnapshotPartFactory : public plavextest::LivePartFactory {
public:
    std::unique_ptr<plavex::IDisplay> MakeDisplay() override {
        auto made = std::make_unique<plavex::CDisplay>(
            [this] { return std::make_unique<plavextest::FakeDrawDevice>(log); });
        display = made.get();
        return made;
    }
    std::unique_ptr<plavex::ISnapshot> MakeSnapshot(plavex::IDisplay* d) override {
        return std::make_unique<plavex::CSnapshot>(d);
    }

    plavextest::FakeDrawLog log;
    plavex::CDisplay* display = nullptr;
};

class PlayerSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CPlayer::Create(factory_, &player_), 0);
        ASSERT_EQ(player_->Play(), 0);
    }
    void TearDown() override { CPlayer::Destroy(player_); }

    // Renders the picture until the snapshot call has returned.
    int Serve(std::future<int>& taken, const qxtest::YuvPicture& p) {
        for (int i = 0;
             i < 400 && taken.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready;
             ++i) {
            factory_.display->Render(p.y.data(), p.u.data(), p.v.data(), p.width, p.height,
                                     p.yStride, p.uvStride, 0, 0, 0);
        }
        return taken.get();
    }

    SnapshotPartFactory factory_;
    CPlayer* player_ = nullptr;
};

// While the snapshot waits for a picture, live input is taken at once.
TEST_F(PlayerSnapshot, LiveInputFlowsWhileASnapshotWaits) {
    std::vector<uint8_t> file(15178806);
    int size = static_cast<int>(file.size());
    auto taken =
        std::async(std::launch::async, [&] { return player_->SnapBmp(file.data(), &size); });
    const std::vector<uint8_t> slice = {0, 0, 0, 1, 0x41, 0x80, 0x11};
    EXPECT_EQ(player_->InputVideo(slice.data(), static_cast<int32_t>(slice.size()), 0, 0), 0);
    EXPECT_NE(taken.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    const qxtest::YuvPicture p = qxtest::WavePicture(352, 288);
    EXPECT_EQ(Serve(taken, p), 0);
    EXPECT_EQ(size, 352 * 3 * 288 + 54);
    EXPECT_EQ(file[0], 'B');
}

TEST_F(PlayerSnapshot, JpegFileAndItsErrors) {
    const qxtest::YuvPicture p = qxtest::WavePicture(1920, 1080);
    std::vector<uint8_t> file(7589376);
    int size = static_cast<int>(file.size());
    auto taken =
        std::async(std::launch::async, [&] { return player_->SnapJpeg(file.data(), &size, 80); });
    EXPECT_EQ(Serve(taken, p), 0);
    EXPECT_GT(size, 1000);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[size - 1], 0xD9);
    // Nothing rendered: the time-out after a second.
    size = static_cast<int>(file.size());
    EXPECT_EQ(player_->SnapJpeg(file.data(), &size, 80), QX_PLAYER_ERR_SNAP_TIMEOUT);
}

}  // namespace
