// Recording starts on a drive already below the player's free-space floor,
// through the streaming library over the real player library: the drive is
// QX_SMALL_DRIVE, a tmpfs smaller than the floor that small_drive.py mounts
// for the run. Each start is refused and says why (RECORD_DISK_LOW alone:
// nothing started, nothing stopped), and nothing reaches the drive: no file,
// and no folder either.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "camsim/camera_sim.h"
#include "live_fixture.h"
#include "platform/file_stream.h"
#include "platform/socket.h"
#include "qx_player.h"
#include "qx_strkit.h"

namespace {

using strevotest::kEventWaitMs;

// Free space the player's recorder leaves on a disk (500 MiB).
constexpr uint64_t kFloorBytes = 524288000;

class Events {
public:
    static int QX_STDCALL OnEvent(int32_t, int32_t event, void*, int32_t, void* user) {
        auto* self = static_cast<Events*>(user);
        {
            std::lock_guard<std::mutex> guard(self->lock_);
            self->seen_.push_back(event);
        }
        self->changed_.notify_all();
        return 0;
    }
    // Waits (bounded) until event was seen count times in all.
    bool WaitFor(int32_t event, size_t count) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::milliseconds(kEventWaitMs), [&] {
            return size_t(std::count(seen_.begin(), seen_.end(), event)) >= count;
        });
    }
    size_t Count(int32_t event) {
        std::lock_guard<std::mutex> guard(lock_);
        return size_t(std::count(seen_.begin(), seen_.end(), event));
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<int32_t> seen_;
};

// The record path on the drive as a caller names it: natively on drive T:,
// which names the drive's folder.
std::string RecordPathOn(const std::string& drive, const std::string& name) {
#ifndef _WIN32
    setenv("QX_DRIVE_T", drive.c_str(), 1);
    return "T:\\" + name;
#else
    return drive + "\\" + name;
#endif
}

// Everything on the drive, folders too.
std::vector<std::string> EntriesUnder(const std::string& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        entries.push_back(entry.path().string());
    }
    return entries;
}

// A handle connected to the simulated camera, its recordings aimed at the
// small drive, which is already below the floor.
class RecordFloor : public ::testing::Test {
protected:
    void SetUp() override {
        const char* drive = std::getenv("QX_SMALL_DRIVE");
        if (drive == nullptr || *drive == '\0') GTEST_SKIP() << "no small drive given";
        drive_ = drive;
        uint64_t before = 0;
        ASSERT_TRUE(plat::QueryFreeDiskBytes(drive_, &before));
        ASSERT_LE(before, kFloorBytes) << "the drive has room above the floor";
        plat::SocketLayerStart();
        sockets_ = true;
        camera_ = std::make_unique<camsim::CameraSim>(strevotest::CameraOptions());
        ASSERT_TRUE(camera_->Start());
        ASSERT_EQ(QX_STRKIT_Initialize(&handle_), 0);
        ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle_, 1, Events::OnEvent, &events_), 0);
        ASSERT_EQ(QX_STRKIT_SetUrl(handle_, strevotest::StreamUrl(*camera_, "tcp").c_str()), 0);
        ASSERT_EQ(QX_STRKIT_Connect(handle_), 0);
        ASSERT_TRUE(events_.WaitFor(QX_STRKIT_EVENT_PLAYING, 1));
        // The connect ends as its PLAYING event returns; until then the
        // session answers a new URL with BUSY. The same URL again, once
        // taken, says the connect is over.
        const std::string url = strevotest::StreamUrl(*camera_, "tcp");
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
        int32_t taken = QX_STRKIT_ERR_BUSY;
        while ((taken = QX_STRKIT_SetUrl(handle_, url.c_str())) == QX_STRKIT_ERR_BUSY &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(taken, 0);
    }

    void TearDown() override {
        if (handle_ != nullptr) {
            EXPECT_EQ(QX_STRKIT_DisConnect(handle_), 0);
            EXPECT_EQ(QX_STRKIT_Uninitialize(handle_), 0);
        }
        camera_.reset();
        if (sockets_) plat::SocketLayerStop();
        if (drive_.empty()) return;
        // Each start said why it was refused, and nothing started or stopped.
        EXPECT_EQ(events_.Count(QX_STRKIT_EVENT_RECORD_STARTED), 0u);
        EXPECT_EQ(events_.Count(QX_STRKIT_EVENT_RECORD_STOPPED), 0u);
        EXPECT_EQ(EntriesUnder(drive_), std::vector<std::string>{});
    }

    std::string drive_;
    bool sockets_ = false;
    std::unique_ptr<camsim::CameraSim> camera_;
    QX_STRKIT_Handle handle_ = nullptr;
    Events events_;
};

TEST_F(RecordFloor, StartsBelowTheFloorOfASmallDriveWriteNothing) {
    const std::string path = RecordPathOn(drive_, "refused.avi");
    EXPECT_EQ(QX_STRKIT_Rec(handle_, path.c_str(), QX_PLAYER_RECORD_AVI, 0), QX_STRKIT_ERR_PLAYER);
    EXPECT_TRUE(events_.WaitFor(QX_STRKIT_EVENT_RECORD_DISK_LOW, 1));
    EXPECT_EQ(QX_STRKIT_StopRec(handle_), QX_STRKIT_ERR_NOT_RECORDING);
    EXPECT_EQ(QX_STRKIT_Rec(handle_, path.c_str(), QX_PLAYER_RECORD_AVI, 0), QX_STRKIT_ERR_PLAYER);
    EXPECT_TRUE(events_.WaitFor(QX_STRKIT_EVENT_RECORD_DISK_LOW, 2));
    int32_t notRecording = -1;
    EXPECT_EQ(QX_STRKIT_GetState(handle_, 1, &notRecording), 0);
    EXPECT_EQ(notRecording, 1);
    EXPECT_EQ(events_.Count(QX_STRKIT_EVENT_RECORD_DISK_LOW), 2u);
}

// A page that gives the connected handle another camera and channel before
// each start (no reconnect), as a page cycling through its cameras does:
// every start is refused and says so, and not one folder is made for them.
TEST_F(RecordFloor, NewCamerasStartingOnASmallDriveMakeNoFolder) {
    constexpr int kStarts = 250;
    const std::string path = RecordPathOn(drive_, "RecordAt_26_12_14_08_30_00.avi");
    for (int n = 0; n < kStarts; ++n) {
        const std::string url = "http://127.0.0." + std::to_string(2 + n % 250) + ":" +
                                std::to_string(camera_->Port()) + "/" + std::to_string(n) +
                                "?trans=tcp&username=admin&password=secret";
        ASSERT_EQ(QX_STRKIT_SetUrl(handle_, url.c_str()), 0);
        ASSERT_EQ(QX_STRKIT_Rec(handle_, path.c_str(), QX_PLAYER_RECORD_AVI, 0),
                  QX_STRKIT_ERR_PLAYER);
    }
    EXPECT_TRUE(events_.WaitFor(QX_STRKIT_EVENT_RECORD_DISK_LOW, kStarts));
    EXPECT_EQ(events_.Count(QX_STRKIT_EVENT_RECORD_DISK_LOW), size_t(kStarts));
}

}  // namespace
