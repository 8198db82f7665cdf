// Quick connect/disconnect cycles of one streaming handle against the
// simulated camera, as a live view's reconnects and a soak run's cycles make
// them: every connect plays, and the camera takes each request in whole
// pieces. Read a byte a receive, a request would cost the camera hundreds of
// round trips to Wine's server, and under load its answer would come after
// the client's wait for it has ended: the connect would fail.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "camsim/camera_sim.h"
#include "context/stream_context.h"
#include "live_fixture.h"
#include "player_standin.h"
#include "qx_strkit.h"

namespace {

constexpr int kQuickCycles = 10;
// A request arrives in one piece on loopback; a second receive is allowed
// for a body sent apart.
constexpr uint64_t kReceivesPerRequest = 2;

struct CycleEvents {
    std::mutex lock;
    std::condition_variable changed;
    int playing = 0;
    int failed = 0;
};

int QX_STDCALL OnCycleEvent(int32_t, int32_t event, void*, int32_t, void* user) {
    auto* events = static_cast<CycleEvents*>(user);
    {
        std::lock_guard<std::mutex> guard(events->lock);
        if (event == QX_STRKIT_EVENT_PLAYING) ++events->playing;
        if (event == QX_STRKIT_EVENT_CONNECT_FAILED) ++events->failed;
    }
    events->changed.notify_all();
    return 0;
}

// A connect thread ends just after its last event; until then a connect is
// refused as busy.
int32_t ConnectWhenIdle(QX_STRKIT_Handle handle) {
    int32_t r = QX_STRKIT_ERR_BUSY;
    for (int i = 0; i < 500 && r == QX_STRKIT_ERR_BUSY; ++i) {
        r = QX_STRKIT_Connect(handle);
        if (r == QX_STRKIT_ERR_BUSY) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return r;
}

TEST(ConnectCycles, EveryQuickConnectPlaysAndTheCameraTakesEachRequestWhole) {
    standin::Reset();
    camsim::CameraSim camera(strevotest::CameraOptions());
    ASSERT_TRUE(camera.Start());
    QX_STRKIT_Handle handle = nullptr;
    ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
    CycleEvents events;
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 1, OnCycleEvent, &events), 0);
    const std::string url = strevotest::StreamUrl(camera, "tcp");
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, url.c_str()), 0);
    for (int cycle = 1; cycle <= kQuickCycles; ++cycle) {
        ASSERT_EQ(ConnectWhenIdle(handle), 0) << "cycle " << cycle;
        std::unique_lock<std::mutex> guard(events.lock);
        ASSERT_TRUE(
            events.changed.wait_for(guard, std::chrono::milliseconds(strevotest::kEventWaitMs),
                                    [&] { return events.playing == cycle || events.failed > 0; }))
            << "cycle " << cycle;
        ASSERT_EQ(events.failed, 0) << "cycle " << cycle;
        guard.unlock();
        // At once, as the stream starts: the camera is still sending.
        ASSERT_EQ(QX_STRKIT_DisConnect(handle), 0) << "cycle " << cycle;
    }
    EXPECT_EQ(camera.StreamsStarted(), kQuickCycles);
    EXPECT_LE(camera.RequestReceives(), kQuickCycles * kReceivesPerRequest);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
    EXPECT_TRUE(camera.WaitForNoSessions(strevotest::kEventWaitMs));
}

// One handle's life: connect, the first pictures' start, disconnect and
// release. False at the first step that fails.
bool ConnectPlayAndRelease(const std::string& url) {
    QX_STRKIT_Handle handle = nullptr;
    if (QX_STRKIT_Initialize(&handle) != 0) return false;
    CycleEvents events;
    bool played = QX_STRKIT_SetEventCallBack(handle, 1, OnCycleEvent, &events) == 0 &&
                  QX_STRKIT_SetUrl(handle, url.c_str()) == 0 && QX_STRKIT_Connect(handle) == 0;
    if (played) {
        std::unique_lock<std::mutex> guard(events.lock);
        played = events.changed.wait_for(guard, std::chrono::milliseconds(strevotest::kEventWaitMs),
                                         [&] { return events.playing > 0 || events.failed > 0; }) &&
                 events.playing > 0;
    }
    if (played) played = QX_STRKIT_DisConnect(handle) == 0;
    return QX_STRKIT_Uninitialize(handle) == 0 && played;
}

// The library writes to its log file, never to its caller's console.
TEST(ConnectCycles, AConnectAndReleaseWriteNothingOnTheConsole) {
    standin::Reset();
    camsim::CameraSim camera(strevotest::CameraOptions());
    ASSERT_TRUE(camera.Start());
    const std::string url = strevotest::StreamUrl(camera, "tcp");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool cycled = ConnectPlayAndRelease(url);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(cycled);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

// A handle holds the socket layer itself; where it cannot be started, the
// connect says so at once and no request goes out.
TEST(ConnectCycles, WithoutASocketLayerTheConnectSaysSoAndReachesNoCamera) {
    standin::Reset();
    camsim::CameraSim camera(strevotest::CameraOptions());
    ASSERT_TRUE(camera.Start());
    strevo::StreamSdkContext context(strevo::MakeLibraryPart, [] { return false; });
    EXPECT_FALSE(context.SocketsReady());
    auto* session = context.Part<strevo::LiveSessionPart>(strevo::kPartSession);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->SetUrl(strevotest::StreamUrl(camera, "tcp").c_str()), 0);
    EXPECT_EQ(session->Connect(), QX_STRKIT_ERR_CGI_SOCKET);
    EXPECT_EQ(session->State(), QX_STRKIT_SESSION_DISCONNECTED);
    EXPECT_EQ(camera.ConnectionsAccepted(), 0);
    EXPECT_TRUE(strevo::StreamSdkContext().SocketsReady());
}

}  // namespace
