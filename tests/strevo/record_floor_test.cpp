// Recording starts on a drive already below the player's free-space floor,
// through the streaming library over the real player library: the drive is
// QX_SMALL_DRIVE, a tmpfs smaller than the floor that small_drive.py mounts
// for the run. Each start is refused and says why (RECORD_DISK_LOW alone:
// nothing started, nothing stopped), and nothing reaches the drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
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
std::string RecordPathOn(const std::string& drive) {
#ifndef _WIN32
    setenv("QX_DRIVE_T", drive.c_str(), 1);
    return "T:\\refused.avi";
#else
    return drive + "\\refused.avi";
#endif
}

std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.push_back(entry.path().string());
    }
    return files;
}

TEST(RecordFloor, StartsBelowTheFloorOfASmallDriveWriteNothing) {
    const char* drive = std::getenv("QX_SMALL_DRIVE");
    if (drive == nullptr || *drive == '\0') GTEST_SKIP() << "no small drive given";
    uint64_t before = 0;
    ASSERT_TRUE(plat::QueryFreeDiskBytes(drive, &before));
    ASSERT_LE(before, kFloorBytes) << "the drive has room above the floor";

    plat::SocketLayerStart();
    auto camera = std::make_unique<camsim::CameraSim>(strevotest::CameraOptions());
    ASSERT_TRUE(camera->Start());
    QX_STRKIT_Handle handle = nullptr;
    ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
    Events events;
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 1, Events::OnEvent, &events), 0);
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, strevotest::StreamUrl(*camera, "tcp").c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(events.WaitFor(QX_STRKIT_EVENT_PLAYING, 1));

    const std::string path = RecordPathOn(drive);
    EXPECT_EQ(QX_STRKIT_Rec(handle, path.c_str(), QX_PLAYER_RECORD_AVI, 0), QX_STRKIT_ERR_PLAYER);
    EXPECT_TRUE(events.WaitFor(QX_STRKIT_EVENT_RECORD_DISK_LOW, 1));
    EXPECT_EQ(QX_STRKIT_StopRec(handle), QX_STRKIT_ERR_NOT_RECORDING);
    EXPECT_EQ(QX_STRKIT_Rec(handle, path.c_str(), QX_PLAYER_RECORD_AVI, 0), QX_STRKIT_ERR_PLAYER);
    EXPECT_TRUE(events.WaitFor(QX_STRKIT_EVENT_RECORD_DISK_LOW, 2));
    int32_t notRecording = -1;
    EXPECT_EQ(QX_STRKIT_GetState(handle, 1, &notRecording), 0);
    EXPECT_EQ(notRecording, 1);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
    camera.reset();
    plat::SocketLayerStop();

    EXPECT_EQ(events.Count(QX_STRKIT_EVENT_RECORD_DISK_LOW), 2u);
    EXPECT_EQ(events.Count(QX_STRKIT_EVENT_RECORD_STARTED), 0u);
    EXPECT_EQ(events.Count(QX_STRKIT_EVENT_RECORD_STOPPED), 0u);
    EXPECT_EQ(FilesUnder(drive), std::vector<std::string>{});
}

}  // namespace
