// The handle context: part lookup, event delivery one thread at a time,
// the player's callbacks, callbacks that call back in, and the order of
// destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "context/stream_context.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "player_standin.h"

namespace strevo {
namespace {

// A live session that records what reaches it and, while it is destroyed,
// tries to reach a sibling part as a disconnect does.
class FakeSession : public LiveSessionPart {
public:
    // Keeps the context so the destructor can look up a sibling part and the player.
    explicit FakeSession(StreamSdkContext* context) : context_(context) {}
    ~FakeSession() override {
        // Preset to a non-null marker so the test can tell that the lookup wrote nullptr rather
        // than left the pointer alone.
        StreamPart* overlay = reinterpret_cast<StreamPart*>(1);
        siblingLookupDuringDestroy = context_->LookupPart(kPartOverlay, &overlay);
        siblingDuringDestroy = overlay;
        // The test expects a non-null player here: the player is still there while the parts are
        // destroyed.
        QX_PLAYER_Handle player = nullptr;
        context_->LookupPlayer(&player);
        playerDuringDestroy = player;
    }
    int32_t CheckUrl(const char*) override { return 0; }
    int32_t SetUrl(const char*) override { return 0; }
    int32_t Connect() override { return 0; }
    int32_t Pause(int32_t) override { return 0; }
    int32_t Resume(int32_t) override { return 0; }
    int32_t DisConnect() override { return 0; }
    int32_t SetDataChannel(int32_t) override { return 0; }
    int32_t Record(const char*, int32_t, int32_t) override { return 0; }
    int32_t StopRecord() override { return 0; }
    int32_t SetVolume(int32_t) override { return 0; }
    int32_t SetMute(int32_t) override { return 0; }
    int32_t GetPicInfo(int32_t*, int32_t*) override { return 0; }
    int32_t State() const override { return 1; }
    int32_t NotRecording() const override { return 1; }
    // Records the width the player reported and, when `reenterOnDraw` is set, calls back into the
    // handle from the same thread.
    int32_t OnPostDraw(HDC*, int w, int h, int, int, uint32_t, uint32_t) override {
        lastWidth = w;
        if (reenterOnDraw) CallBackIn();
        return 0;
    }
    // What a draw handled for a user may do on the render thread: another
    // player callback, an event, a part made on the way.
    void CallBackIn() {
        // Each of the three calls reaches the handle again while the draw is still running: a
        // state report, event 4 and an overlay lookup that may make the part.
        QX_PLAYER_Handle player = nullptr;
        context_->LookupPlayer(&player);
        standin::FireState(player, 1, 1);
        context_->RaiseEvent(4, nullptr, 0);
        StreamPart* overlay = nullptr;
        context_->LookupPart(kPartOverlay, &overlay);
        madeInside = overlay;
    }
    // Counts state reports; the render-thread test reads the count, hence the atomic.
    int32_t OnPlayerState(int type, int value) override {
        ++stateCalls;
        return 0;
    }

    // Static so the tests can read them after the factory-owned session is gone; `SetUp` resets
    // `stateCalls`, `reenterOnDraw` and `madeInside`, but not the destructor's records.
    static std::atomic<int> stateCalls;
    static int lastWidth;
    static int32_t siblingLookupDuringDestroy;
    static StreamPart* siblingDuringDestroy;
    static QX_PLAYER_Handle playerDuringDestroy;
    static bool reenterOnDraw;
    static StreamPart* madeInside;

private:
    StreamSdkContext* context_;
};
std::atomic<int> FakeSession::stateCalls{0};
int FakeSession::lastWidth = 0;
int32_t FakeSession::siblingLookupDuringDestroy = 0;
StreamPart* FakeSession::siblingDuringDestroy = nullptr;
QX_PLAYER_Handle FakeSession::playerDuringDestroy = nullptr;
bool FakeSession::reenterOnDraw = false;
StreamPart* FakeSession::madeInside = nullptr;

class FakeOverlay : public OverlayPart {
public:
    int32_t SetDrawCallBack(int32_t, QX_STRKIT_DrawCallBackFn, void*) override { return 0; }
    int32_t InputDrawData(const void*, int32_t, int32_t) override { return 0; }
    int32_t ClearDrawData(const char*, int32_t) override { return 0; }
    int32_t SelectPic(int32_t, int32_t) override { return 0; }
    int32_t SetGeometry(int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int32_t PostDraw(HDC*, uint64_t) override { return 0; }
    int32_t MouseMove(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
        return 0;
    }
    int32_t EnablePic(const char*, int32_t, int32_t) override { return 0; }
};

// The kinds asked of the factory, in call order, one entry per call, including refused ones.
std::vector<int> gMade;
// Refuses exactly one request, then clears itself.
bool gRefuseNext = false;

// Makes a `FakeSession` or a `FakeOverlay` for those two kinds and a plain `StreamPart` for every
// other kind; a refusal returns nullptr after recording the kind.
StreamPart* TestFactory(StreamPartKind kind, StreamSdkContext* context) {
    gMade.push_back(kind);
    if (gRefuseNext) {
        gRefuseNext = false;
        return nullptr;
    }
    if (kind == kPartSession) return new FakeSession(context);
    if (kind == kPartOverlay) return new FakeOverlay;
    return new StreamPart;
}

class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::Reset();
        gMade.clear();
        gRefuseNext = false;
        FakeSession::stateCalls = 0;
        FakeSession::reenterOnDraw = false;
        FakeSession::madeInside = nullptr;
    }
};

// Parallel vectors: entry i of each belongs to the i-th delivery; `context` lets the callback
// raise an event from inside.
struct EventLog {
    std::vector<int> codes;
    std::vector<int> channels;
    std::vector<void*> users;
    StreamSdkContext* context = nullptr;
};
EventLog* gEvents = nullptr;

int QX_STDCALL RecordEvent(int32_t channel, int32_t event, void* data, int32_t length, void* user) {
    gEvents->codes.push_back(event);
    gEvents->channels.push_back(channel);
    gEvents->users.push_back(user);
    // An event raised from inside the callback, on the same thread.
    if (event == 2) gEvents->context->RaiseEvent(22, nullptr, 0);
    return 0;
}

TEST_F(ContextTest, EventsReachTheCallbackWithChannelAndUser) {
    StreamSdkContext context(TestFactory);
    EventLog log;
    log.context = &context;
    gEvents = &log;
    // With no callback set the raise is refused; after that, a null function is refused and event
    // 31 is an invalid argument.
    EXPECT_EQ(context.RaiseEvent(1, nullptr, 0), QX_STRKIT_ERR_NO_CALLBACK);
    int user = 0;
    ASSERT_EQ(context.SetEventCallBack(7, RecordEvent, &user), 0);
    EXPECT_EQ(context.SetEventCallBack(7, nullptr, &user), QX_STRKIT_ERR_NULL_PTR);
    EXPECT_EQ(context.RaiseEvent(31, nullptr, 0), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(context.RaiseEvent(2, nullptr, 0), 0);
    EXPECT_EQ(log.codes, (std::vector<int>{2, 22}));
    EXPECT_EQ(log.channels, (std::vector<int>{7, 7}));
    EXPECT_EQ(log.users, (std::vector<void*>{&user, &user}));
    gEvents = nullptr;
}

// Shared between the two threads of the overlap test; the flags are atomic because both threads
// read and write them.
struct CrossThread {
    StreamSdkContext* context = nullptr;
    plat::Event insideFirst{true, false};
    std::atomic<bool> firstRunning{false};
    std::atomic<bool> overlapped{false};
};
CrossThread* gCross = nullptr;

// While event 1 sleeps 100 ms with `firstRunning` set, any other event that arrives marks
// `overlapped`.
int QX_STDCALL SlowFirst(int32_t, int32_t event, void*, int32_t, void*) {
    if (event == 1) {
        gCross->firstRunning = true;
        gCross->insideFirst.Set();
        plat::SleepMs(100);  // gives the other thread every chance to overlap
        gCross->firstRunning = false;
    } else if (gCross->firstRunning) {
        gCross->overlapped = true;
    }
    return 0;
}

TEST_F(ContextTest, EventFromAnotherThreadWaitsForTheRunningCallback) {
    StreamSdkContext context(TestFactory);
    CrossThread cross;
    cross.context = &context;
    gCross = &cross;
    ASSERT_EQ(context.SetEventCallBack(0, SlowFirst, nullptr), 0);
    plat::Thread other;
    // The other thread raises event 3 only once the first callback is inside, so it can only
    // overlap if the context lets it.
    other.Start([&] {
        cross.insideFirst.Wait(10000);
        context.RaiseEvent(3, nullptr, 0);
    });
    context.RaiseEvent(1, nullptr, 0);
    other.Join();
    // No overlap means the second raise waited for the first callback to return.
    EXPECT_FALSE(cross.overlapped.load());
    gCross = nullptr;
}

int QX_STDCALL NoDraw(int32_t, QX_STRKIT_Rect, QX_STRKIT_DrawItem*, void*) {
    return 0;
}

TEST_F(ContextTest, DrawCallbackSetsChannelAndUserOnlyWhileUnset) {
    StreamSdkContext context(TestFactory);
    EXPECT_EQ(context.SetDrawCallBack(3, nullptr, nullptr), QX_STRKIT_ERR_NULL_PTR);
    QX_STRKIT_DrawCallBackFn draw = NoDraw;
    int a = 0;
    int b = 0;
    // The first successful set fixes channel 3 and user `&a`; the second returns 0 but changes
    // neither.
    ASSERT_EQ(context.SetDrawCallBack(3, draw, &a), 0);
    EXPECT_EQ(context.Channel(), 3);
    EXPECT_EQ(context.UserValue(), &a);
    ASSERT_EQ(context.SetDrawCallBack(4, draw, &b), 0);
    EXPECT_EQ(context.Channel(), 3);
    EXPECT_EQ(context.UserValue(), &a);
}

TEST_F(ContextTest, PartsAreMadeOnceAndRetriedAfterAFailure) {
    StreamSdkContext context(TestFactory);
    gRefuseNext = true;
    StreamPart* part = nullptr;
    // The refused make reports an invalid argument and leaves `part` null; the next lookup makes
    // the part, and the third returns the same part without asking the factory.
    EXPECT_EQ(context.LookupPart(kPartPtz, &part), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(context.LookupPart(kPartPtz, &part), 0);
    StreamPart* again = nullptr;
    EXPECT_EQ(context.LookupPart(kPartPtz, &again), 0);
    EXPECT_EQ(part, again);
    EXPECT_EQ(gMade, (std::vector<int>{kPartPtz, kPartPtz}));
    // The player is not reached through `LookupPart`, and 8 and -1 are kinds out of range.
    EXPECT_EQ(context.LookupPart(kPartPlayer, &part), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(context.LookupPart(8, &part), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(context.LookupPart(-1, &part), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(context.LookupPart(kPartCgi, nullptr), QX_STRKIT_ERR_NULL_PTR);
}

TEST_F(ContextTest, StateReadersMakeNoPart) {
    StreamSdkContext context(TestFactory);
    int32_t state = 99;
    // With no part made yet each reader reports a null pointer, leaves `state` at 99 and asks the
    // factory for nothing.
    EXPECT_EQ(context.ReadSessionState(&state), QX_STRKIT_ERR_NULL_PTR);
    EXPECT_EQ(context.ReadRecordFlag(&state), QX_STRKIT_ERR_NULL_PTR);
    EXPECT_EQ(context.ReadTalkState(&state), QX_STRKIT_ERR_NULL_PTR);
    EXPECT_EQ(state, 99);
    EXPECT_TRUE(gMade.empty());
}

TEST_F(ContextTest, MakingThePlayerRegistersItsCallbacksWithTheSession) {
    StreamSdkContext context(TestFactory);
    QX_PLAYER_Handle player = nullptr;
    // Making the player makes the session too, so the post-draw and state reports below reach
    // `FakeSession`.
    ASSERT_EQ(context.LookupPlayer(&player), 0);
    ASSERT_NE(player, nullptr);
    // Registration order: the player is initialized, then the draw and state callbacks are set on
    // it.
    EXPECT_EQ(standin::Calls(),
              (std::vector<std::string>{"Initialize", "SetPostDrawCallBack", "SetStateCallBack"}));
    EXPECT_EQ(standin::FirePostDraw(player, 352, 288), 0);
    EXPECT_EQ(FakeSession::lastWidth, 352);
    EXPECT_EQ(standin::FireState(player, 1, 1), 0);
    EXPECT_EQ(FakeSession::stateCalls.load(), 1);
}

// Destruction stops the player's callbacks before the parts go, and makes
// no part on the way: a session's destructor that looks for a sibling gets
// none, and a player that reports while it is released reaches no part.
TEST_F(ContextTest, DestructionMakesNoPartsAndStopsPlayerCallbacksFirst) {
    standin::SetStateReportOnUninitialize(true);
    {
        StreamSdkContext context(TestFactory);
        QX_PLAYER_Handle player = nullptr;
        ASSERT_EQ(context.LookupPlayer(&player), 0);
        gMade.clear();
    }
    EXPECT_TRUE(gMade.empty());
    EXPECT_EQ(FakeSession::siblingLookupDuringDestroy, QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(FakeSession::siblingDuringDestroy, nullptr);
    EXPECT_NE(FakeSession::playerDuringDestroy, nullptr);  // the player outlives the parts
    // The state report sent while releasing reached no part.
    EXPECT_EQ(FakeSession::stateCalls.load(), 0);
    EXPECT_EQ(standin::LivePlayers(), 0);
    std::vector<std::string> calls = standin::Calls();
    EXPECT_EQ(calls.back(), "Uninitialize");
}

// The event callback sets itself again from inside, as a caller switching
// callbacks on an event does.
std::atomic<int> gReentered{0};
// `user` is the context; setting the callback from inside it must not wait for the callback that
// is running.
int QX_STDCALL SetsItselfAgain(int32_t, int32_t, void*, int32_t, void* user) {
    ++gReentered;
    return static_cast<StreamSdkContext*>(user)->SetEventCallBack(1, SetsItselfAgain, user);
}

// A player callback handled on the render thread calls back into the handle
// on that thread: nothing it reaches may wait for the callback itself.
TEST_F(ContextTest, CallbacksMayCallBackIntoTheHandle) {
    StreamSdkContext context(TestFactory);
    gReentered = 0;
    ASSERT_EQ(context.SetEventCallBack(1, SetsItselfAgain, &context), 0);
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(context.LookupPlayer(&player), 0);
    FakeSession::reenterOnDraw = true;
    plat::Event drawn(true, false);
    plat::Thread render;
    render.Start([&] {
        // The draw calls back into the handle: a state report, event 4, which sets the event
        // callback again once, and an overlay made on the way.
        standin::FirePostDraw(player, 176, 144);
        drawn.Set();
    });
    // If any of those waits for the draw itself, the wait ends after 10 s.
    if (!drawn.Wait(10000)) {
        ADD_FAILURE() << "a callback that called back in waits for itself";
        std::_Exit(1);  // the render thread cannot be joined
    }
    render.Join();
    EXPECT_EQ(FakeSession::lastWidth, 176);
    EXPECT_EQ(FakeSession::stateCalls.load(), 1);
    EXPECT_EQ(gReentered.load(), 1);
    EXPECT_NE(FakeSession::madeInside, nullptr);
}

}  // namespace
}  // namespace strevo
