// A camera's live view through the interface functions: the simulated
// camera on loopback, the live session and stream adapter of the library,
// and the recording stand-in of the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "adapter/stream_adapter.h"
#include "context/stream_context.h"
#include "live_fixture.h"
#include "player_standin.h"
#include "qx_strkit.h"

namespace {

using strevotest::kEventWaitMs;

struct Events {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;
};
Events gEvents;

int QX_STDCALL OnEvent(int32_t, int32_t event, void*, int32_t, void*) {
    std::lock_guard<std::mutex> guard(gEvents.lock);
    gEvents.codes.push_back(event);
    gEvents.changed.notify_all();
    return 0;
}

std::vector<int> EventCodes() {
    std::lock_guard<std::mutex> guard(gEvents.lock);
    return gEvents.codes;
}

bool WaitForEvent(int code, size_t count = 1) {
    std::unique_lock<std::mutex> guard(gEvents.lock);
    return gEvents.changed.wait_for(guard, std::chrono::milliseconds(kEventWaitMs), [&] {
        size_t n = 0;
        for (int c : gEvents.codes) n += c == code;
        return n >= count;
    });
}

class LiveSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Reset();
        {
            std::lock_guard<std::mutex> guard(gEvents.lock);
            gEvents.codes.clear();
        }
        ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
        ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 3, OnEvent, nullptr), 0);
    }
    void TearDown() override {
        if (handle != nullptr) {
            EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
        }
    }
    bool StartCamera(camsim::Options options = strevotest::CameraOptions()) {
        camera = std::make_unique<camsim::CameraSim>(options);
        return camera->Start();
    }
    strevo::StreamAdapter* Adapter() {
        auto* context = reinterpret_cast<strevo::StreamSdkContext*>(handle);
        return context->Part<strevo::StreamAdapter>(strevo::kPartAdapter);
    }
    // A connect thread ends just after its last event; until then a second
    // connect is refused as busy.
    int32_t ConnectWhenIdle() {
        int32_t r = QX_STRKIT_ERR_BUSY;
        for (int i = 0; i < 500 && r == QX_STRKIT_ERR_BUSY; ++i) {
            r = QX_STRKIT_Connect(handle);
            if (r == QX_STRKIT_ERR_BUSY) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return r;
    }
    int32_t State() {
        int32_t state = -1;
        QX_STRKIT_GetState(handle, 0, &state);
        return state;
    }
    QX_STRKIT_Handle handle = nullptr;
    std::unique_ptr<camsim::CameraSim> camera;
};

TEST_F(LiveSessionTest, ConnectPlaysTheStreamIntoThePlayerAndDisconnects) {
    ASSERT_TRUE(StartCamera());
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    EXPECT_EQ(EventCodes(), (std::vector<int>{21, 22, 2}));
    EXPECT_EQ(State(), QX_STRKIT_SESSION_PLAYING);
    ASSERT_TRUE(camera->WaitForSent(0, 1, kEventWaitMs));
    // The stream's very first packet (its parameter sets) reaches the player.
    for (int i = 0; i < 500 && standin::FirstVideoInput().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(standin::FirstVideoInput(), camera->Sent(0).front().payload);

    EXPECT_EQ(QX_STRKIT_Pause(handle, 1), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_VIDEO_PAUSED);
    EXPECT_EQ(QX_STRKIT_Pause(handle, 2), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_STOPPED);
    EXPECT_EQ(QX_STRKIT_Resume(handle, 1), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_AUDIO_PAUSED);
    EXPECT_EQ(QX_STRKIT_Resume(handle, 2), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_PLAYING);
    EXPECT_EQ(ConnectWhenIdle(), 0);  // from playing: disconnect, then again
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 3));

    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    const std::vector<int> codes = EventCodes();
    EXPECT_EQ(codes.back(), QX_STRKIT_EVENT_DISCONNECTED);
    EXPECT_EQ(codes[codes.size() - 2], QX_STRKIT_EVENT_STREAM_ENDED);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), QX_STRKIT_ERR_STOPPED);
}

TEST_F(LiveSessionTest, SilenceIsALostLinkAndAReconnectGetsASecondStream) {
    camsim::Options options = strevotest::CameraOptions();
    options.fault = camsim::Fault::kSilence;
    options.faultAfter = 20;
    ASSERT_TRUE(StartCamera(options));
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(Adapter()->SetSilenceTimeout(strevotest::kShortSilenceMs), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_LINK_LOST));
    std::vector<int> codes = EventCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], QX_STRKIT_EVENT_DISCONNECTED);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
    EXPECT_EQ(camera->StreamsStarted(), 2);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_LINK_LOST, 2));
}

TEST_F(LiveSessionTest, ConcurrentDisconnectsAndReleaseDuringLinkLossAreClean) {
    camsim::Options options = strevotest::CameraOptions();
    options.transport = camsim::Transport::kAsRequested;
    options.fault = camsim::Fault::kSilence;
    options.faultAfter = 30;
    ASSERT_TRUE(StartCamera(options));
    const std::string url = strevotest::StreamUrl(*camera, "udp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    int32_t results[2] = {1, 1};
    std::thread a([&] { results[0] = QX_STRKIT_DisConnect(handle); });
    std::thread b([&] { results[1] = QX_STRKIT_DisConnect(handle); });
    a.join();
    b.join();
    EXPECT_EQ(results[0] + results[1], QX_STRKIT_ERR_STOPPED);  // one 0, one STOPPED
    // Over UDP both receivers end, so the disconnect follows two ends.
    std::vector<int> codes = EventCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(QX_STRKIT_EVENT_STREAM_ENDED)), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(QX_STRKIT_EVENT_DISCONNECTED)), 1);

    ASSERT_EQ(Adapter()->SetSilenceTimeout(strevotest::kShortSilenceMs), 0);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
    // Released while the link is being lost: nothing runs on afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(strevotest::kShortSilenceMs));
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
    handle = nullptr;
}

TEST_F(LiveSessionTest, RefusedPlayerAttributesFailTheConnect) {
    ASSERT_TRUE(StartCamera());
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    standin::SetResult("Play", QX_PLAYER_ERR_STATE);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_CONNECT_FAILED));
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    standin::SetResult("Play", 0);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    // A player stop that fails still leaves the session disconnected.
    standin::SetResult("Stop", QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), QX_STRKIT_ERR_STOP);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    standin::SetResult("Stop", 0);
    ASSERT_EQ(ConnectWhenIdle(), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING, 2));
}

TEST_F(LiveSessionTest, UrlRecordAndSoundExports) {
    EXPECT_EQ(QX_STRKIT_Connect(handle), QX_STRKIT_ERR_NO_URL);
    EXPECT_EQ(QX_STRKIT_SetUrl(handle, ("http://127.0.0.1/" + std::string(120, '1')).c_str()),
              QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(QX_STRKIT_Connect(handle), QX_STRKIT_ERR_NO_URL);
    ASSERT_TRUE(StartCamera());
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    EXPECT_EQ(QX_STRKIT_Rec(handle, "T:\\v\\RecordAt_10_12_09_08_00_00.avi", 4, 0),
              QX_STRKIT_ERR_NOT_CONNECTED);
    ASSERT_EQ(QX_STRKIT_Connect(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_PLAYING));
    EXPECT_EQ(QX_STRKIT_Rec(handle, "T:\\v\\RecordAt_10_12_09_08_00_00.avi", 4, 0), 0);
    EXPECT_EQ(standin::LastRecordPath(),
              "T:\\v\\Record\\10_12_09\\127.0.0.1\\11\\RecordAt_10_12_09_08_00_00.avi");
    int32_t flag = -1;
    EXPECT_EQ(QX_STRKIT_GetState(handle, 1, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(QX_STRKIT_SetMute(handle, 0, 1), 0);
    EXPECT_EQ(QX_STRKIT_SetVolume(handle, 0, 100), 0);
    EXPECT_EQ(QX_STRKIT_StopRec(handle), 0);
    EXPECT_EQ(QX_STRKIT_StopRec(handle), QX_STRKIT_ERR_NOT_RECORDING);
    EXPECT_EQ(QX_STRKIT_DisConnect(handle), 0);
}

}  // namespace
