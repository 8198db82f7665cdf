// Calls back into the file engine from a post-draw callback: it runs on the
// render thread inside a draw, with none of the engine's locks held, so a
// seek or a stop made there returns and the engine carries on. What would
// end the drawing thread's own run under it (a close, a new run) is refused;
// so is, from the decoded-frame callback on the read thread, what would have
// that thread wait for itself (a seek, a stop, a close).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "file_test_parts.h"
#include "platform/event.h"
#include "player_listeners.h"
#include "watchdog.h"

namespace reentry {

using namespace plavextest;
using plavex::CFilePlayer;

constexpr uint32_t kLong = 30000;
// A deadlock inside a draw would leave the engine unjoinable: the process
// ends instead of hanging.
constexpr uint32_t kDeadlockSeconds = 60;

struct Inside {
    const char* what;
    int32_t (*call)(CFilePlayer&);
    int32_t expected;
    std::vector<int32_t> states;  // reported up to the end of the run
};

int32_t StopThenPlay(CFilePlayer& e) {
    const int32_t r = e.Stop();
    return r != 0 ? r : e.Play();
}

// Where the call into the engine is made from: the fifth draw, or the fifth
// decoded frame.
enum class From { kPostDraw, kDecodedFrame };

class CallingFrameSink : public plavex::IPlayerFrameSink {
public:
    std::function<void()> call;
    int32_t DeliverFrame(QX_PLAYER_FrameInfo*, int32_t) override {
        call();
        return 0;
    }
};

// Plays the clip at the highest speed, making the call once from inside the
// callback; then the run goes on to its end.
void CallFromInside(From from, const Inside& c) {
    CallingFrameSink sink;  // outlives the engine's threads
    EngineRig rig;
    std::atomic<int> calls{0};
    std::atomic<int32_t> result{-1};
    plat::Event called{true, false};
    const std::function<void()> inside = [&] {
        if (++calls != 5) return;
        result.store(c.call(*rig.engine));
        called.Set();
    };
    if (from == From::kPostDraw) {
        rig.display.postDraw = inside;
    } else {
        sink.call = inside;
        rig.videoDecode.SetFrameSink(&sink);
    }
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("file_alaw.avi").c_str()), 0) << c.what;
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    ASSERT_EQ(rig.engine->Play(), 0) << c.what;
    ASSERT_TRUE(called.Wait(kLong)) << c.what;
    EXPECT_EQ(result.load(), c.expected) << c.what;
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong)) << c.what;
    EXPECT_EQ(rig.states.States(), c.states) << c.what;
    EXPECT_EQ(rig.engine->CloseFile(), 0) << c.what;
}

TEST(FileEngineReentry, PostDrawCallsBackIntoTheEngine) {
    const Inside cases[] = {
        {"SetPlayPos", [](CFilePlayer& e) { return e.SetPlayPos(50); }, 0, {2, 3, 3, 4}},
        {"Stop", [](CFilePlayer& e) { return e.Stop(); }, 0, {2, 3, 4}},
        {"Stop, Play", StopThenPlay, QX_PLAYER_ERR_STATE, {2, 3, 4}},
        {"CloseFile", [](CFilePlayer& e) { return e.CloseFile(); }, QX_PLAYER_ERR_STATE, {2, 3, 4}},
    };
    qxtest::Watchdog dog(kDeadlockSeconds);
    for (const Inside& c : cases) CallFromInside(From::kPostDraw, c);
}

// Refused, the run plays on to its end.
TEST(FileEngineReentry, DecodedFrameCannotEndItsOwnRun) {
    const Inside cases[] = {
        {"Stop", [](CFilePlayer& e) { return e.Stop(); }, QX_PLAYER_ERR_STATE, {2, 3, 4}},
        {"SetPlayPos",
         [](CFilePlayer& e) { return e.SetPlayPos(50); },
         QX_PLAYER_ERR_STATE,
         {2, 3, 4}},
        {"CloseFile", [](CFilePlayer& e) { return e.CloseFile(); }, QX_PLAYER_ERR_STATE, {2, 3, 4}},
    };
    qxtest::Watchdog dog(kDeadlockSeconds);
    for (const Inside& c : cases) CallFromInside(From::kDecodedFrame, c);
}

// After a seek made inside a draw the pictures shown come from the target
// on: the picture drawn meanwhile was kept until its draw ended.
TEST(FileEngineReentry, SeekInsideADrawShowsTheTarget) {
    qxtest::Watchdog dog(kDeadlockSeconds);
    EngineRig rig;
    std::atomic<int> draws{0};
    std::atomic<size_t> before{0};
    plat::Event called{true, false};
    rig.display.postDraw = [&] {
        if (++draws != 3) return;
        before.store(rig.display.PictureCount());
        EXPECT_EQ(rig.engine->SetPlayPos(50), 0);
        called.Set();
    };
    ASSERT_EQ(rig.engine->OpenFile(FixturePath("file_alaw.avi").c_str()), 0);
    for (int i = 0; i < 3; ++i) rig.engine->Fast();
    ASSERT_EQ(rig.engine->Play(), 0);
    ASSERT_TRUE(called.Wait(kLong));
    ASSERT_TRUE(rig.states.WaitState(QX_PLAYER_STATE_FILE_STOPPED, kLong));
    const std::vector<Shown> shown = rig.display.Pictures();
    ASSERT_GT(shown.size(), before.load());
    const uint64_t total = uint64_t(rig.file.DurationSeconds) + 60 * rig.file.DurationMinutes;
    const uint64_t target = total * 50 * 10 * 10000 / 1000000;  // whole tenths
    EXPECT_LT(shown[before.load() - 1].timeStamp / 1000000, target);
    EXPECT_GE(shown[before.load()].timeStamp / 1000000, target);
    EXPECT_EQ(rig.engine->CloseFile(), 0);
}

}  // namespace reentry
