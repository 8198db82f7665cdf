// Talk through the interface functions: the simulated camera's talk
// endpoint, the library's talk session and adapter, the player stand-in's
// capture callback in place of a microphone.
#include "talk/talk_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "adapter/stream_source.h"
#include "camera_fixture.h"
#include "live_fixture.h"
#include "player_standin.h"
#include "talk/talk_client.h"

namespace {

using strevotest::CameraCommandTest;

class TalkSessionTest : public CameraCommandTest {
protected:
    // Puts the talk client's wait bound back to 0 before the base teardown, since that setting
    // outlives the test.
    void TearDown() override {
        strevo::TalkClient_SetWaitMs(0);
        CameraCommandTest::TearDown();
    }
    // Stays null if LookupPlayer does not set it.
    QX_PLAYER_Handle Player() {
        QX_PLAYER_Handle player = nullptr;
        Context().LookupPlayer(&player);
        return player;
    }
    int32_t TalkState() {
        // Stays -1 if GetState does not write the state.
        int32_t state = -1;
        QX_STRKIT_GetState(handle, QX_STRKIT_STATE_TALK, &state);
        return state;
    }
};

TEST_F(TalkSessionTest, TalkSendsCapturedFramesUntilClosed) {
    Connect(strevotest::CameraOptions());
    ASSERT_EQ(QX_STRKIT_Talk(handle, 0), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_TALK_STARTED));
    EXPECT_EQ(TalkState(), strevo::kTalkRunning);
    EXPECT_EQ(standin::LastTalkAttr(), (std::vector<int32_t>{4, 8000, 4, 32000, 1, 1, 0, 0, 0}));
    // A second Talk while one is running is refused.
    EXPECT_EQ(QX_STRKIT_Talk(handle, 0), QX_STRKIT_ERR_STATE);
    uint8_t frame[80];
    for (int i = 0; i < 80; ++i) frame[i] = uint8_t(i);
    for (uint32_t n = 0; n < 3; ++n) {
        // Each capture waits for its packet before the next, so packets arrive in capture order,
        // at times 40000, 80000 and 120000.
        ASSERT_EQ(standin::FireTalkCapture(Player(), frame, 80, 40000 * (n + 1)), 0);
        ASSERT_TRUE(camera->WaitForTalkPackets(n + 1, 5000));
    }
    std::vector<std::vector<uint8_t>> packets = camera->TalkPackets();
    for (size_t n = 0; n < 3; ++n) {
        // 96 = 4 + 12 + 80 audio bytes. Byte 7 is the sequence's low byte and byte 11 the
        // timestamp's: 40000 / 1000 = 40, then 80 and 120.
        ASSERT_EQ(packets[n].size(), 96u);
        EXPECT_EQ(packets[n][5], 97);                      // G.726
        EXPECT_EQ(packets[n][7], uint8_t(n));              // the sequence from 0
        EXPECT_EQ(packets[n][11], uint8_t(40 * (n + 1)));  // the capture time / 1000
    }
    EXPECT_EQ(QX_STRKIT_CloseTalk(handle), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_TALK_STOPPED));
    EXPECT_EQ(TalkState(), strevo::kTalkIdle);
    EXPECT_EQ(QX_STRKIT_CloseTalk(handle), QX_STRKIT_ERR_STOPPED);
    // A second talk opens a new connection and starts its sequence again.
    ASSERT_EQ(QX_STRKIT_Talk(handle, 0), 0);
    ASSERT_EQ(standin::FireTalkCapture(Player(), frame, 80, 0), 0);
    ASSERT_TRUE(camera->WaitForTalkPackets(4, 5000));
    EXPECT_EQ(camera->TalkPackets()[3][7], 0);
    EXPECT_EQ(QX_STRKIT_CloseTalk(handle), 0);
}

TEST_F(TalkSessionTest, AConnectionThatStopsTakingAudioEndsTheTalk) {
    camsim::Options options = strevotest::CameraOptions();
    // The camera ends the talk connection early; the session must notice this on its own, without
    // a CloseTalk.
    options.talkCloseAfter = 2;
    Connect(options);
    ASSERT_EQ(QX_STRKIT_Talk(handle, 0), 0);
    uint8_t frame[100] = {};
    // Keep capturing, polling briefly for TALK_STOPPED each round, so sends keep meeting the
    // closed connection; at most 2000 rounds.
    for (int i = 0; i < 2000 && !WaitForEvent(QX_STRKIT_EVENT_TALK_STOPPED, 1, 5); ++i) {
        standin::FireTalkCapture(Player(), frame, 100, 0);
    }
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_TALK_STOPPED));
    EXPECT_EQ(TalkState(), strevo::kTalkIdle);
    EXPECT_EQ(QX_STRKIT_CloseTalk(handle), QX_STRKIT_ERR_STOPPED);
    EXPECT_EQ(standin::FireTalkCapture(Player(), frame, 100, 0), -1);  // capture stopped
}

TEST_F(TalkSessionTest, StopReturnsPromptlyWhileTheCameraStopsReading) {
    camsim::Options options = strevotest::CameraOptions();
    options.talkStall = true;
    Connect(options);
    ASSERT_EQ(QX_STRKIT_Talk(handle, 0), 0);
    // 1000 bytes of buffer, though each capture passes only 320.
    std::vector<uint8_t> frame(1000, 0x55);
    // Enough to fill the connection's buffers many times over.
    for (int i = 0; i < 30000; ++i) {
        standin::FireTalkCapture(Player(), frame.data(), 320, uint32_t(i));
        // Yield now and then so the send thread runs while the camera has stopped reading.
        if (i % 50 == 0) std::this_thread::yield();
    }
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(QX_STRKIT_CloseTalk(handle), 0);
    // CloseTalk must not wait on a send held up by the stalled camera; 3 s is the bound.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
    EXPECT_EQ(TalkState(), strevo::kTalkIdle);
}

TEST_F(TalkSessionTest, ReleasingTheHandleEndsATalkThePlayerWouldNotStop) {
    Connect(strevotest::CameraOptions());
    ASSERT_EQ(QX_STRKIT_Talk(handle, 0), 0);
    ASSERT_TRUE(WaitForEvent(QX_STRKIT_EVENT_TALK_STARTED));
    // A player that no longer talks (replaced or released under the talk)
    // refuses to stop a capture: the handle's end must not wait on it.
    standin::SetResult("StopTalk", -1);
    EXPECT_EQ(QX_STRKIT_CloseTalk(handle), QX_STRKIT_ERR_STOP);  // the talk keeps running
    std::promise<int32_t> released;
    std::future<int32_t> result = released.get_future();
    // Uninitialize runs on a detached thread, so a hang fails the wait below instead of blocking
    // the test.
    std::thread([&released, h = handle] {
        released.set_value(QX_STRKIT_Uninitialize(h));
    }).detach();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the release waits for the talk's send thread";
    EXPECT_EQ(result.get(), 0);
    // Cleared because Uninitialize has already released it.
    handle = nullptr;
}

TEST_F(TalkSessionTest, TalkNeedsAConnectedSessionAndAnOffer) {
    // Before any Connect the session has no URL to talk to.
    EXPECT_EQ(QX_STRKIT_Talk(handle, 0), QX_STRKIT_ERR_NO_URL);
    camsim::Options options = strevotest::CameraOptions();
    Connect(options);
    // Empty audio caps leave nothing to offer, so Talk fails with ERR_CAPS and the state stays
    // idle.
    standin::SetTalkCaps(QX_PLAYER_AudioCaps{});
    EXPECT_EQ(QX_STRKIT_Talk(handle, 0), QX_STRKIT_ERR_CAPS);
    EXPECT_EQ(TalkState(), strevo::kTalkIdle);
    ASSERT_EQ(QX_STRKIT_DisConnect(handle), 0);
    standin::Reset();
    EXPECT_EQ(QX_STRKIT_Talk(handle, 0), QX_STRKIT_ERR_NOT_CONNECTED);
    // A URL that would fill the talk session's field without a terminator.
    const std::string url = "http://127.0.0.1:80/11?trans=tcp&username=" + std::string(90, 'u');
    auto* talk = Context().Part<strevo::TalkSessionPart>(strevo::kPartTalk);
    // 128 characters are refused and 127 are taken, so the field holds at most 127 characters plus
    // its terminator.
    EXPECT_EQ(talk->SetUrl(url.substr(0, 128).c_str()), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(talk->SetUrl(url.substr(0, 127).c_str()), 0);
    EXPECT_EQ(talk->SetUrl(nullptr), QX_STRKIT_ERR_NULL_PTR);
}

TEST_F(TalkSessionTest, TheAdapterRefusesASecondTalkWhileOneIsOpen) {
    Connect(strevotest::CameraOptions());
    auto* adapter = Context().Part<strevo::StreamSource>(strevo::kPartAdapter);
    const std::string url = strevotest::StreamUrl(*camera, "tcp");
    const int32_t caps[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};  // AMR-NB only
    int32_t attr[9] = {};
    ASSERT_EQ(adapter->TalkStart(url.c_str(), caps, nullptr, attr, nullptr), 0);
    // The second start while the first is open is refused, and the camera still sees only one
    // invite.
    EXPECT_EQ(adapter->TalkStart(url.c_str(), caps, nullptr, attr, nullptr), QX_STRKIT_ERR_STATE);
    int invites = 0;
    for (const std::string& request : camera->Requests()) {
        if (request.find("/call_invite ") == std::string::npos) continue;
        ++invites;
        // The invite offers only amr, the single slot set in caps.
        EXPECT_NE(request.find("AEnc-Ability: amr 12200 0 1\r\n"), std::string::npos);
    }
    EXPECT_EQ(invites, 1);
    const int32_t none[9] = {};
    EXPECT_EQ(adapter->TalkStop(), 0);
    // All-zero caps, after the stop, leave nothing to offer.
    EXPECT_EQ(adapter->TalkStart(url.c_str(), none, nullptr, attr, nullptr), QX_STRKIT_ERR_CAPS);
}

// A stream whose talk sends are counted and answered as told.
class CountingStream : public strevo::StreamSource {
public:
    // Atomic because SendPass may run on a thread of its own.
    std::atomic<int> sends{0};
    int32_t sendResult = 0;
    // Refuses every start with -1.
    int32_t Start(const char*, const strevo::StreamCallbacks*, const void*, void*) override {
        return -1;
    }
    int32_t Stop() override { return 0; }
    int32_t Pause(int32_t) override { return 0; }
    int32_t Resume(int32_t) override { return 0; }
    int32_t SetEventCallback(strevo::StreamEventFn, void*) override { return 0; }
    int32_t TalkStart(const char*, const int32_t*, void*, int32_t*, void*) override { return 0; }
    int32_t TalkStop() override { return 0; }
    // Counts each send and answers with sendResult, so a test sees how many frames SendPass handed
    // over.
    int32_t TalkSend(int32_t, const uint8_t*, int32_t, uint32_t, uint32_t) override {
        ++sends;
        return sendResult;
    }
    void TalkInterrupt() override {}
    bool Stopped() const override { return true; }
    void QuietEvents() override {}
};

TEST_F(TalkSessionTest, TheQueueDropsABacklogWholeAndRefusesFramesThatDoNotFit) {
    strevo::TalkSession talk(&Context());
    CountingStream stream;
    strevo::TalkBufferQueue* queue = talk.Queue();
    ASSERT_NE(queue, nullptr);
    // The queue holds 100 buffers, all free at the start.
    EXPECT_EQ(queue->FreeCount(), 100);
    uint8_t frame[1025] = {};
    // 1025 bytes is refused with its own code and takes no buffer; 1024 is taken below, and zero
    // or negative lengths give -1.
    EXPECT_EQ(talk.Capture(frame, 1025, 0), QX_STRKIT_ERR_TALK_FRAME_SIZE);
    EXPECT_EQ(queue->FreeCount(), 100);
    EXPECT_EQ(talk.Capture(frame, -3, 0), -1);
    EXPECT_EQ(talk.Capture(frame, 0, 0), -1);
    for (int i = 0; i < 25; ++i) ASSERT_EQ(talk.Capture(frame, 1024, uint32_t(i)), 0);
    EXPECT_EQ(queue->FilledCount(), 25);
    // 25 frames of 1024 form a backlog: the pass sends none of them and returns all 25 buffers to
    // the free list.
    EXPECT_EQ(talk.SendPass(&stream), QX_STRKIT_ERR_TALK_NO_FRAME);
    EXPECT_EQ(stream.sends.load(), 0);
    EXPECT_EQ(queue->FreeCount(), 100);
    // Below the limit frames go out in order, one a pass.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(talk.Capture(frame, 10, uint32_t(i)), 0);
    EXPECT_EQ(talk.SendPass(&stream), 0);
    EXPECT_EQ(stream.sends.load(), 1);
    EXPECT_EQ(queue->FilledCount(), 19);
    // Every buffer taken: the next frame finds none.
    for (int i = 0; i < 81; ++i) ASSERT_EQ(talk.Capture(frame, 10, 0), 0);
    EXPECT_EQ(talk.Capture(frame, 10, 0), QX_STRKIT_ERR_TALK_NO_BUFFER);
}

TEST_F(TalkSessionTest, CaptureAndSendThreadsShareTheQueueSafely) {
    strevo::TalkSession talk(&Context());
    CountingStream stream;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        while (!done.load()) talk.SendPass(&stream);
    });
    uint8_t frame[64] = {};
    // Capture results are ignored here, since the queue may run dry while the sender drains it.
    for (int i = 0; i < 20000; ++i) talk.Capture(frame, 64, uint32_t(i));
    done = true;
    sender.join();
    strevo::TalkBufferQueue* queue = talk.Queue();
    // Once the sender is joined, each buffer is either free or filled, with none lost or counted
    // twice.
    EXPECT_EQ(queue->FreeCount() + queue->FilledCount(), 100);
}

}  // namespace
