// The live session's state table and its undo rules, driven through the
// interface functions over a scripted stream in place of the adapter and
// the player stand-in with failures set.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "adapter/stream_source.h"
#include "front/front.h"
#include "player_standin.h"
#include "qx_strkit.h"
#include "session/live_session.h"

namespace {

// A stream that answers as told and reports what it was asked.
class ScriptedStream : public strevo::StreamSource {
public:
    // Raises CONNECTING through the event function the session installed, then reports the nine
    // mediaInfo values. A nonzero answer from that callback ends the start with that code.
    // Otherwise it may raise LINK_LOST while still inside the start, and then returns startResult,
    // treating a failed start as stopped.
    int32_t Start(const char*, const strevo::StreamCallbacks* c, const void*, void* user) override {
        user_ = user;
        ++starts;
        Raise(QX_STRKIT_EVENT_STREAM_CONNECTING);
        const int32_t* w = mediaInfo;
        if (int r = c->mediaInfo(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], user)) {
            return r;
        }
        if (loseLinkInStart) Raise(QX_STRKIT_EVENT_LINK_LOST);
        stopped_ = startResult != 0;
        return startResult;
    }
    // Counts stops so tests can tell whether the session stopped a stream before starting it
    // again.
    int32_t Stop() override {
        ++stops;
        stopped_ = true;
        return 0;
    }
    // Records "Pause<media>" in calls; the player-failure test compares this record.
    int32_t Pause(int32_t media) override {
        calls.push_back("Pause" + std::to_string(media));
        return 0;
    }
    int32_t Resume(int32_t media) override {
        calls.push_back("Resume" + std::to_string(media));
        return 0;
    }
    // The context argument is ignored. Raise passes the user pointer that Start received instead.
    int32_t SetEventCallback(strevo::StreamEventFn fn, void*) override {
        eventFn_ = fn;
        return 0;
    }
    // The talk calls all fail, and no test here uses them.
    int32_t TalkStart(const char*, const int32_t*, void*, int32_t*, void*) override { return -1; }
    int32_t TalkStop() override { return -1; }
    int32_t TalkSend(int32_t, const uint8_t*, int32_t, uint32_t, uint32_t) override { return -1; }
    void TalkInterrupt() override {}
    bool Stopped() const override { return stopped_; }
    // Clears the event function, so any later Raise reaches nobody.
    void QuietEvents() override { eventFn_ = nullptr; }

    void Raise(int32_t code) {
        // The atomic load lets the test thread and the connect thread raise events while the
        // session may be quieting them.
        if (strevo::StreamEventFn fn = eventFn_.load()) fn(user_, code);
    }

    // Passed in order as the nine mediaInfo arguments. Tests change index 3 to a frame rate of 0
    // and index 6 to an unknown sample rate.
    int32_t mediaInfo[9] = {4, 352, 288, 25, 512, 1, 0, 1, 0};
    int32_t startResult = 0;
    bool loseLinkInStart = false;
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::vector<std::string> calls;

private:
    std::atomic<strevo::StreamEventFn> eventFn_{nullptr};
    void* user_ = nullptr;
    // Starts true, because no stream is running before the first Start.
    std::atomic<bool> stopped_{true};
};

// Set each time the session asks for an adapter part, and cleared in TearDown.
ScriptedStream* gStream = nullptr;

strevo::StreamPart* ScriptedParts(strevo::StreamPartKind kind, strevo::StreamSdkContext* context) {
    if (kind == strevo::kPartAdapter) return gStream = new ScriptedStream;
    return strevo::MakeLibraryPart(kind, context);
}

std::mutex gLock;
std::vector<int> gEvents;
QX_STRKIT_Handle gHandle = nullptr;
// When 1, the next CONNECTING event tries a connect from inside the callback. The result then
// overwrites the value, so the attempt happens once. Tests that don't want it set 0.
int32_t gConnectFromCallback = 1;

int QX_STDCALL OnEvent(int32_t, int32_t event, void*, int32_t, void*) {
    // A connect asked for from the connect thread's own event is refused.
    if (event == QX_STRKIT_EVENT_STREAM_CONNECTING && gConnectFromCallback == 1) {
        gConnectFromCallback = QX_STRKIT_Connect(gHandle);
    }
    // Events arrive on the connect thread while tests read them, so the list is guarded.
    std::lock_guard<std::mutex> guard(gLock);
    gEvents.push_back(event);
    return 0;
}

class SessionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Reset();
        {
            std::lock_guard<std::mutex> guard(gLock);
            gEvents.clear();
        }
        // Installed before Initialize so the handle builds its adapter through ScriptedParts.
        strevo::front::UsePartFactory(ScriptedParts);
        ASSERT_EQ(QX_STRKIT_Initialize(&gHandle), 0);
        ASSERT_EQ(QX_STRKIT_SetEventCallBack(gHandle, 1, OnEvent, nullptr), 0);
        ASSERT_EQ(QX_STRKIT_SetUrl(gHandle, "http://127.0.0.1:554/11?trans=tcp"), 0);
        // SetUrl has made the adapter by now, so gStream points at this handle's stream.
        ASSERT_NE(gStream, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(QX_STRKIT_Uninitialize(gHandle), 0);
        // Removed only after Uninitialize, so the handle's parts are released while the factory is
        // still installed.
        strevo::front::UsePartFactory(nullptr);
        gStream = nullptr;
    }
    // Connects and waits (bounded) until the connect thread is done.
    void ConnectAndSettle() {
        ASSERT_EQ(QX_STRKIT_Connect(gHandle), 0);
        // The handle is the context itself; the test reaches the session through it to watch the
        // connect.
        auto* context = reinterpret_cast<strevo::StreamSdkContext*>(gHandle);
        auto* session = context->Part<strevo::LiveSession>(strevo::kPartSession);
        // Polls for up to 1000 × 5 ms = 5 s. A connect that never finishes lets the following
        // checks fail rather than hang.
        for (int i = 0; i < 1000 && session->Connecting(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::vector<int> Events() {
        std::lock_guard<std::mutex> guard(gLock);
        return gEvents;
    }
    int32_t State() {
        int32_t state = -1;
        // Stays -1 if GetState writes nothing, which no state in the table equals.
        QX_STRKIT_GetState(gHandle, 0, &state);
        return state;
    }
};

TEST_F(SessionStateTest, ConnectFromAnEventOfTheConnectThreadIsBusy) {
    gConnectFromCallback = 1;
    ASSERT_EQ(QX_STRKIT_Connect(gHandle), 0);
    // Waits until the two events the check below needs have arrived.
    for (int i = 0; i < 1000 && Events().size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(gConnectFromCallback, QX_STRKIT_ERR_BUSY);
    // The attempted connect from inside the event returned BUSY, and the events that follow come
    // in this order.
    EXPECT_EQ(Events(), (std::vector<int>{21, 2}));
    // Stops the next test's CONNECTING from trying another connect.
    gConnectFromCallback = 0;
}

TEST_F(SessionStateTest, LinkLostDuringTheStartIsReportedAfterIt) {
    gConnectFromCallback = 0;
    gStream->loseLinkInStart = true;
    ConnectAndSettle();
    const std::vector<int> events = Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<int>(events.begin(), events.begin() + 3),
              (std::vector<int>{21, QX_STRKIT_EVENT_DISCONNECTED, QX_STRKIT_EVENT_LINK_LOST}));
    EXPECT_EQ(gStream->stops.load(), 1);
}

TEST_F(SessionStateTest, AStreamThatEndedIsStoppedBeforeTheNextStart) {
    gConnectFromCallback = 0;
    ConnectAndSettle();
    EXPECT_EQ(State(), QX_STRKIT_SESSION_PLAYING);
    // An ended stream drops the state to DISCONNECTED but does not stop the stream.
    gStream->Raise(QX_STRKIT_EVENT_STREAM_ENDED);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
    EXPECT_EQ(gStream->stops.load(), 0);
    ConnectAndSettle();
    // The next connect stops the ended stream first, giving one stop and then the second start.
    EXPECT_EQ(gStream->stops.load(), 1);
    EXPECT_EQ(gStream->starts.load(), 2);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_PLAYING);
}

TEST_F(SessionStateTest, PauseAndResumeFollowTheStateTable) {
    gConnectFromCallback = 0;
    ConnectAndSettle();
    struct Step {
        bool pause;
        int32_t media;
        int32_t result;
        int32_t state;
    };
    // Media 0 acts on both channels, and 1 and 2 on one each. Pausing a paused medium gives
    // NOT_ACTIVE, and resuming a running one gives STATE. Media 4 and -1 give INVALID_ARG without
    // changing state. Traced from these rows: 1 = both running, 2 = media 1 paused, 3 = media 2
    // paused, 0 = both paused. Resuming both while only one is paused is refused.
    const Step steps[] = {
        {false, 1, QX_STRKIT_ERR_STATE, 1},
        {true, 1, 0, 2},
        {true, 1, QX_STRKIT_ERR_NOT_ACTIVE, 2},
        {true, 2, 0, 0},
        {true, 0, QX_STRKIT_ERR_NOT_ACTIVE, 0},
        {false, 1, 0, 3},
        {false, 1, QX_STRKIT_ERR_STATE, 3},
        {false, 2, 0, 1},
        {true, 2, 0, 3},
        {true, 1, 0, 0},
        {false, 0, 0, 1},
        {true, 0, 0, 0},
        {false, 2, 0, 2},
        {false, 0, QX_STRKIT_ERR_STATE, 2},
        {true, 4, QX_STRKIT_ERR_INVALID_ARG, 2},
        {true, -1, QX_STRKIT_ERR_INVALID_ARG, 2},
    };
    for (const Step& s : steps) {
        const int32_t r =
            s.pause ? QX_STRKIT_Pause(gHandle, s.media) : QX_STRKIT_Resume(gHandle, s.media);
        EXPECT_EQ(r, s.result) << (s.pause ? "pause " : "resume ") << s.media;
        EXPECT_EQ(State(), s.state) << (s.pause ? "pause " : "resume ") << s.media;
    }
    // The data channel is switched by itself.
    EXPECT_EQ(QX_STRKIT_Pause(gHandle, 3), 0);
    EXPECT_EQ(QX_STRKIT_Pause(gHandle, 3), QX_STRKIT_ERR_NOT_ACTIVE);
    EXPECT_EQ(QX_STRKIT_Resume(gHandle, 3), 0);
    EXPECT_EQ(QX_STRKIT_Resume(gHandle, 3), QX_STRKIT_ERR_STATE);
}

TEST_F(SessionStateTest, PlayerFailuresUndoTheStreamStep) {
    gConnectFromCallback = 0;
    ConnectAndSettle();
    gStream->calls.clear();
    standin::SetResult("Stop", QX_PLAYER_ERR_STATE);
    // Stop fails in the player, so the stream's Pause0 is undone with Resume0 and the state stays
    // PLAYING.
    EXPECT_EQ(QX_STRKIT_Pause(gHandle, 0), QX_STRKIT_ERR_PAUSE);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_PLAYING);
    standin::SetResult("Stop", 0);
    EXPECT_EQ(QX_STRKIT_Pause(gHandle, 0), 0);
    standin::SetResult("Play", QX_PLAYER_ERR_STATE);
    // Play fails in the player, so the stream's Resume0 is undone with Pause0, leaving STOPPED.
    // That makes the last two entries in calls.
    EXPECT_EQ(QX_STRKIT_Resume(gHandle, 0), QX_STRKIT_ERR_START);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_STOPPED);
    EXPECT_EQ(gStream->calls,
              (std::vector<std::string>{"Pause0", "Resume0", "Pause0", "Resume0", "Pause0"}));
}

TEST_F(SessionStateTest, MediaDescriptionsThePlayerCannotTakeFailTheConnect) {
    gConnectFromCallback = 0;
    // Index 3 stays 0 for the second connect too, so that connect fails only on the sample rate.
    gStream->mediaInfo[3] = 0;  // frame rate 0: the player gets 25
    ConnectAndSettle();
    int32_t fps = 0;
    EXPECT_EQ(QX_STRKIT_GetFrameRate(gHandle, &fps), 0);
    EXPECT_EQ(fps, 25);
    EXPECT_EQ(QX_STRKIT_DisConnect(gHandle), 0);
    gStream->mediaInfo[6] = 3;  // no such sample rate
    ConnectAndSettle();
    // A sample rate the player refuses fails the whole connect, and the state stays DISCONNECTED.
    EXPECT_EQ(Events().back(), QX_STRKIT_EVENT_CONNECT_FAILED);
    EXPECT_EQ(State(), QX_STRKIT_SESSION_DISCONNECTED);
}

TEST_F(SessionStateTest, StateCallbackIsBoundEvenWhenPostDrawIsRefused) {
    gConnectFromCallback = 0;
    standin::SetResult("SetPostDrawCallBack", QX_PLAYER_ERR_STATE);
    ConnectAndSettle();
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(QX_STRKIT_GetPlayerHandle(gHandle, &player), 0);
    standin::FireState(player, 1, 1);
    EXPECT_EQ(Events().back(), QX_STRKIT_EVENT_RECORD_STARTED);
    int32_t notRecording = -1;
    EXPECT_EQ(QX_STRKIT_GetState(gHandle, 1, &notRecording), 0);
    EXPECT_EQ(notRecording, 0);
}

// A recording the player stopped for its disk's floor: the caller hears why
// first, then that it stopped.
TEST_F(SessionStateTest, ARecordingStoppedForDiskSpaceSaysSo) {
    gConnectFromCallback = 0;
    ConnectAndSettle();
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(QX_STRKIT_GetPlayerHandle(gHandle, &player), 0);
    standin::FireState(player, QX_PLAYER_STATE_TYPE_RECORD, 1);
    standin::FireState(player, QX_PLAYER_STATE_TYPE_RECORD_DISK_LOW, 1);
    // The stop comes after the disk-low state. The caller therefore hears DISK_LOW before
    // RECORD_STOPPED, and the not-recording flag is set again.
    standin::FireState(player, QX_PLAYER_STATE_TYPE_RECORD, 0);
    const std::vector<int> events = Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<int>(events.end() - 3, events.end()),
              (std::vector<int>{QX_STRKIT_EVENT_RECORD_STARTED, QX_STRKIT_EVENT_RECORD_DISK_LOW,
                                QX_STRKIT_EVENT_RECORD_STOPPED}));
    int32_t notRecording = -1;
    EXPECT_EQ(QX_STRKIT_GetState(gHandle, 1, &notRecording), 0);
    EXPECT_EQ(notRecording, 1);
}

}  // namespace
