// The stream adapter over the live client and the simulated camera: codes
// of refused starts, the media masks and event codes, the media-information
// answer, and the link-lost event on a thread of its own.
#include "adapter/stream_adapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "live_fixture.h"
#include "qx_strkit.h"

namespace {

using strevo::StreamAdapter;

// Frame callback that accepts and ignores every frame.
int QX_STDCALL NoFrame(const uint8_t*, int32_t, uint32_t, void*) {
    return 0;
}

// Set by each case and returned by AnswerMediaInfo, so the case decides what the session answers
// to the media information.
std::atomic<int32_t> gMediaInfoAnswer{0};
int QX_STDCALL AnswerMediaInfo(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t, int32_t, void*) {
    return gMediaInfoAnswer.load();
}

const strevo::StreamCallbacks kCallbacks{NoFrame, NoFrame, NoFrame, AnswerMediaInfo};
const int kReserved = 1;

TEST(StreamAdapter, MediaMasksAndEventCodes) {
    // Inputs 4 and -1 lie outside the mapped range and give mask 0; in the event table 9 gives the
    // same 31 as 1.
    const int32_t masks[][2] = {{0, 3}, {1, 1}, {2, 2}, {3, 4}, {4, 0}, {-1, 0}};
    for (const auto& m : masks) EXPECT_EQ(StreamAdapter::MediaMask(m[0]), m[1]) << m[0];
    const int32_t events[][2] = {{0, 21}, {1, 31}, {2, 22}, {3, 24}, {4, 23}, {9, 31}};
    for (const auto& e : events) EXPECT_EQ(StreamAdapter::EventOf(e[0]), e[1]) << e[0];
}

TEST(StreamAdapter, StartsAreRefusedWithTheirCodes) {
    StreamAdapter idle;
    EXPECT_EQ(idle.Stop(), strevo::LIVE_ERR_NULL_ARG);  // no live client yet
    struct Case {
        int status;
        int32_t mediaInfoAnswer;
        int32_t result;
    };
    // 401 and 404 from the camera give their own codes; with 200, a non-zero media-information
    // answer is exactly what Start returns.
    const Case cases[] = {
        {401, 0, QX_STRKIT_ERR_AUTH},
        {404, 0, strevo::LIVE_ERR_PLAY_REFUSED},
        {200, QX_STRKIT_ERR_VIDEO_ATTR, QX_STRKIT_ERR_VIDEO_ATTR},  // the session's answer
        {200, 0, 0},
    };
    for (const Case& c : cases) {
        camsim::Options options = strevotest::CameraOptions();
        options.status = c.status;
        camsim::CameraSim camera(options);
        ASSERT_TRUE(camera.Start());
        StreamAdapter adapter;
        gMediaInfoAnswer = c.mediaInfoAnswer;
        EXPECT_EQ(adapter.Start(strevotest::StreamUrl(camera, "tcp").c_str(), &kCallbacks,
                                &kReserved, nullptr),
                  c.result)
            << c.status;
        // After any refused start the adapter reports itself stopped; after the accepted one it
        // does not.
        EXPECT_EQ(adapter.Stopped(), c.result != 0) << c.status;
        // Null callbacks are refused with -1 whether or not the start before it succeeded.
        EXPECT_EQ(adapter.Start("http://127.0.0.1/1", nullptr, &kReserved, nullptr), -1);
    }
    // Put back to 0 so the global does not carry into later tests.
    gMediaInfoAnswer = 0;
}

// State shared between the test thread and the event callback; seen is the wait's predicate, so a
// spurious wakeup is not taken for the event.
struct LinkLoss {
    std::mutex lock;
    std::condition_variable changed;
    std::thread::id thread;
    bool seen = false;
    StreamAdapter* adapter = nullptr;
};
LinkLoss gLoss;

// Answers the loss as the session does: stops the stream from this thread.
int QX_STDCALL OnAdapterEvent(void*, int32_t event) {
    if (event != QX_STRKIT_EVENT_LINK_LOST) return 0;
    // Stop is called from inside the event callback and before the lock is taken; the test only
    // passes if this stop does not block on the thread raising the event.
    gLoss.adapter->Stop();
    std::lock_guard<std::mutex> guard(gLoss.lock);
    gLoss.thread = std::this_thread::get_id();
    gLoss.seen = true;
    gLoss.changed.notify_all();
    return 0;
}

TEST(StreamAdapter, SilenceRaisesTheLinkLossOnAThreadOfItsOwn) {
    camsim::CameraSim camera(strevotest::SilentCameraOptions(10));
    ASSERT_TRUE(camera.Start());
    StreamAdapter adapter;
    {
        std::lock_guard<std::mutex> guard(gLoss.lock);
        // Reset under the lock, since gLoss is global and outlives a single test.
        gLoss.seen = false;
    }
    gLoss.adapter = &adapter;
    ASSERT_EQ(adapter.SetEventCallback(OnAdapterEvent, nullptr), 0);
    ASSERT_EQ(adapter.SetSilenceTimeout(strevotest::kShortSilenceMs), 0);
    ASSERT_EQ(adapter.Start(strevotest::StreamUrl(camera, "tcp").c_str(), &kCallbacks, &kReserved,
                            nullptr),
              0);
    std::unique_lock<std::mutex> guard(gLoss.lock);
    // Returns false if kEventWaitMs passes without the event, which fails the test.
    ASSERT_TRUE(gLoss.changed.wait_for(guard, std::chrono::milliseconds(strevotest::kEventWaitMs),
                                       [] { return gLoss.seen; }));
    EXPECT_NE(gLoss.thread, std::this_thread::get_id());
    guard.unlock();
    adapter.QuietEvents();  // joins the link-lost thread
    // Stopped because the callback itself called Stop.
    EXPECT_TRUE(adapter.Stopped());
}

}  // namespace
