// A camera's live view end to end: the simulated camera on 127.0.0.1, the
// connection through Strevo.dll and the pictures drawn by Plavex.dll into a
// real window. Every picture the player decodes is one of ffmpeg's decode of
// the camera's stream, and the window shows the last one (read back from a
// screenshot, within the tolerance of the surface's conversion).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "live_feed.h"
#include "qx_strkit.h"
#include "test_support.h"
#include "window_shots.h"

namespace {

constexpr int kWidth = 176, kHeight = 144;  // the camera's stream (make_stream.py)
constexpr int kWaitMs = 20000;

std::string StreamFile() {
    return qxtest::BinaryPath("tests/strevo/camsim_stream.264");
}

// The player's decoded pictures, taken from its decoded-frame callback.
class PictureLog {
public:
    static int QX_STDCALL OnFrame(QX_PLAYER_Handle, QX_PLAYER_FrameInfo* f, void* user, int) {
        auto* self = static_cast<PictureLog*>(user);
        std::vector<uint8_t> planar;
        auto rows = [&](const uint8_t* plane, int stride, int w, int h) {
            for (int r = 0; r < h; ++r)
                planar.insert(planar.end(), plane + r * stride, plane + r * stride + w);
        };
        rows(f->Y, f->YStride, f->Width, f->Height);
        rows(f->U, f->UVStride, (f->Width + 1) / 2, (f->Height + 1) / 2);
        rows(f->V, f->UVStride, (f->Width + 1) / 2, (f->Height + 1) / 2);
        const std::string md5 = qxtest::Md5Of(planar.data(), planar.size());
        {
            std::lock_guard<std::mutex> hold(self->lock_);
            self->md5s_.push_back(md5);
            self->last_ = std::move(planar);
            self->lastSize_[0] = f->Width;
            self->lastSize_[1] = f->Height;
        }
        self->changed_.notify_all();
        return 0;
    }
    bool Wait(size_t count) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::milliseconds(kWaitMs),
                                 [&] { return md5s_.size() >= count; });
    }
    size_t Count() {
        std::lock_guard<std::mutex> hold(lock_);
        return md5s_.size();
    }
    std::vector<std::string> Md5s() {
        std::lock_guard<std::mutex> hold(lock_);
        return md5s_;
    }
    std::vector<uint8_t> Last(int* width, int* height) {
        std::lock_guard<std::mutex> hold(lock_);
        *width = lastSize_[0];
        *height = lastSize_[1];
        return last_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> md5s_;
    std::vector<uint8_t> last_;
    int lastSize_[2] = {0, 0};
};

struct EventLog {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;
};
EventLog gEvents;

int QX_STDCALL OnEvent(int32_t, int32_t event, void*, int32_t, void*) {
    {
        std::lock_guard<std::mutex> hold(gEvents.lock);
        gEvents.codes.push_back(event);
    }
    gEvents.changed.notify_all();
    return 0;
}

bool WaitForEvent(int code) {
    std::unique_lock<std::mutex> hold(gEvents.lock);
    return gEvents.changed.wait_for(hold, std::chrono::milliseconds(kWaitMs), [&] {
        return std::find(gEvents.codes.begin(), gEvents.codes.end(), code) != gEvents.codes.end();
    });
}

// The surface the player draws with, and the largest mean error the window
// may show: YUV surfaces reach the screen through the window system's own
// conversion, RGB surfaces show the player's.
struct Surface {
    int mode;
    double tolerance;
};

class CameraLiveWindow : public ::testing::TestWithParam<Surface> {};

// The window against the last decoded picture, looked at a bounded number
// of times while the paused stream's last pictures settle and repaints land.
double SettledWindowError(HWND window, PictureLog& pictures, double tolerance) {
    double error = 1e9;
    for (int i = 0; i < 150 && error >= tolerance; ++i) {
        const size_t before = pictures.Count();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        qxtest::Pump();
        int w = 0, h = 0;
        const std::vector<uint8_t> last = pictures.Last(&w, &h);
        if (w != kWidth || h != kHeight) continue;
        const std::vector<uint8_t> shot = qxtest::ClientScreenshot(window, kWidth, kHeight);
        if (pictures.Count() != before) continue;  // a newer picture came meanwhile
        qxtest::SaveShotPpm(qxtest::ScratchDir() + "/camera_live_window.ppm", shot, kWidth,
                            kHeight);
        error = qxtest::MeanShotError(shot, last, kWidth, kHeight);
    }
    return error;
}

TEST_P(CameraLiveWindow, CameraPictureAppearsInTheWindow) {
    const Surface surface = GetParam();
    const std::vector<std::string> expected = qxtest::ReadFrameMd5s(StreamFile() + ".md5");
    ASSERT_FALSE(expected.empty());
    gEvents.codes.clear();
    camsim::Options options;
    options.streamFile = StreamFile();
    options.width = kWidth;
    options.height = kHeight;
    options.packetIntervalMs = 5;
    camsim::CameraSim camera(options);
    ASSERT_TRUE(camera.Start());

    HWND window = qxtest::MakeTestWindow(L"QxCameraLiveTest", 60, 60, kWidth, kHeight);
    QX_STRKIT_Handle handle = nullptr;
    ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 1, OnEvent, nullptr), 0);
    ASSERT_EQ(QX_STRKIT_SetWnd(handle, window), 0);
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(QX_STRKIT_GetPlayerHandle(handle, &player), 0);
    auto pictures = std::make_unique<PictureLog>();
    ASSERT_EQ(QX_PLAYER_SetDecCallBack(player, &PictureLog::OnFrame, pictures.get()), 0);
    QX_PLAYER_DisplayAttr display{};
    ASSERT_EQ(QX_PLAYER_GetMediaAttr(player, QX_PLAYER_ATTR_DISPLAY, &display), 0);
    display.SurfaceMode = surface.mode;
    ASSERT_EQ(QX_PLAYER_SetMediaAttr(player, QX_PLAYER_ATTR_DISPLAY, &display), 0);

    const std::string url = "http://127.0.0.1:" + std::to_string(camera.Port()) +
                            "/11?trans=tcp&username=admin&password=secret";
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    // Past one round of the looped stream: the camera's first packets (its
    // parameter sets and first IDR) reached the decoder.
    ASSERT_TRUE(pictures->Wait(expected.size() + 5)) << pictures->Count();
    // The size is taken from the first drawn picture, which comes only once
    // the display has made its surfaces (seconds under an emulated DirectDraw)
    // while the decoder goes on.
    int32_t height = 0, width = 0;
    for (int i = 0; i < kWaitMs / 20 && width == 0; ++i) {
        EXPECT_EQ(QX_STRKIT_GetPicInfo(handle, &height, &width), 0);
        if (width == 0) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            qxtest::Pump();
        }
    }
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);

    // Paused, the window keeps the last picture.
    ASSERT_EQ(QX_STRKIT_Pause(handle, 1), 0);
    const double error = SettledWindowError(window, *pictures, surface.tolerance);
    RecordProperty("meanError", std::to_string(error));
    EXPECT_LT(error, surface.tolerance) << "surface mode " << surface.mode;
    const std::vector<std::string> seen = pictures->Md5s();
    for (size_t i = 0; i < seen.size(); ++i) {
        ASSERT_NE(std::find(expected.begin(), expected.end(), seen[i]), expected.end())
            << "picture " << i << " is none of the stream's";
    }
    EXPECT_EQ(seen.front(), expected.front());  // the decode starts at the stream's start

    ASSERT_EQ(QX_STRKIT_Resume(handle, 1), 0);
    int32_t state = -1;
    EXPECT_EQ(QX_STRKIT_GetState(handle, 0, &state), 0);
    EXPECT_EQ(state, QX_STRKIT_SESSION_PLAYING);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
    DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Modes, CameraLiveWindow,
                         ::testing::Values(Surface{1, 20.0}, Surface{3, 0.5}));

}  // namespace
