// The post-draw callback calling back into the renderer: on the drawing
// thread's draw, on the bitmap drawn while surfaces are made and on the set-up
// thread's draw of the held picture, every call returns and the draw goes
// on; and the callback's drawing holds up no other thread's call.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "fake_draw_device.h"
#include "picture_files.h"
#include "platform/cpu_level.h"
#include "video_renderer.h"

namespace {

using plavex::VideoRenderer;
using plavextest::FakeDrawDevice;
using plavextest::FakeDrawLog;
using qxtest::YuvPicture;

HWND const kWindow = reinterpret_cast<HWND>(0x1234);
constexpr auto kBound = std::chrono::seconds(5);

// Where the callback is called from.
enum class Path { kDrawingThread, kMeanwhile, kHeldPicture };

struct Inside {
    std::function<int32_t(VideoRenderer&)> call;
    int calls = 0;
    int32_t result = -12345;
};

int32_t CallInside(VideoRenderer* renderer, HDC*, int32_t, int32_t, int32_t, int32_t, uint32_t,
                   uint32_t, void* context) {
    auto* inside = static_cast<Inside*>(context);
    if (inside->calls++ == 0) inside->result = inside->call(*renderer);
    return 0;
}

class RendererReentry : public ::testing::Test {
protected:
    void Make(VideoRenderer::SetUpPlace place) {
        renderer_ = std::make_unique<VideoRenderer>(std::make_unique<FakeDrawDevice>(log_),
                                                    plat::ProcessorLevel(), place);
        ASSERT_EQ(renderer_->SetWindow(kWindow), 0);
    }
    int32_t Draw(const YuvPicture& p, int32_t flag = 0) {
        return renderer_->Render({p.y.data(), p.yStride, p.u.data(), p.v.data(), p.uvStride},
                                 p.width, p.height, 7, 9, flag);
    }
    // Draws on another thread; the draw must end in bounded time.
    int32_t DrawBounded(const YuvPicture& p) {
        auto drawn = std::async(std::launch::async, [&] { return Draw(p); });
        EXPECT_EQ(drawn.wait_for(kBound), std::future_status::ready);
        return drawn.get();
    }
    // The set-up thread stops at its first DirectDraw step until opened.
    void HoldSetUp() {
        log_.onStep = [this, opened = open_.get_future().share(),
                       held = false](const std::string& s) mutable {
            if (s != "Create" || held) return;
            held = true;
            reached_.set_value();
            opened.wait();
        };
    }
    // Brings the renderer to a draw that calls the callback with `inside`,
    // and returns once that draw ended.
    void DrawThrough(Path path, Inside* inside) {
        const YuvPicture p = qxtest::WavePicture(64, 32);
        if (path == Path::kDrawingThread) {
            Make(VideoRenderer::SetUpPlace::kDrawingThread);
            ASSERT_EQ(Draw(p), QX_PLAYER_ERR_RENDER_INIT);  // the window is taken in
            renderer_->SetDrawCallback(CallInside, inside);
            EXPECT_EQ(DrawBounded(p), 0);
            return;
        }
        HoldSetUp();
        Make(VideoRenderer::SetUpPlace::kOwnThread);
        if (path == Path::kMeanwhile) renderer_->SetDrawCallback(CallInside, inside);
        EXPECT_EQ(DrawBounded(p), QX_PLAYER_ERR_RENDER_INIT);
        ASSERT_EQ(reached_.get_future().wait_for(kBound), std::future_status::ready);
        if (path == Path::kMeanwhile) {
            open_.set_value();
            ASSERT_TRUE(renderer_->WaitForSetUp(5000));
            return;
        }
        renderer_->SetDrawCallback(CallInside, inside);
        open_.set_value();  // the set-up thread shows the held picture
        ASSERT_TRUE(renderer_->WaitForSetUp(5000));
    }

    FakeDrawLog log_;
    std::promise<void> reached_, open_;
    std::unique_ptr<VideoRenderer> renderer_;
};

struct Case {
    const char* name;
    std::function<int32_t(VideoRenderer&)> call;
};

const Case kCases[] = {
    {"SetOsdText",
     [](VideoRenderer& r) {
         r.EnableOsd(1);
         r.SetOsdText("inside");
         return 0;
     }},
    {"SetMirror", [](VideoRenderer& r) { return r.SetMirror(0, 0); }},
    {"SetVsyncWait", [](VideoRenderer& r) { return r.SetVsyncWait(1); }},
    {"SetFreeze", [](VideoRenderer& r) { return r.SetFreeze(0); }},
    {"ActiveFormat", [](VideoRenderer& r) { return r.ActiveFormat(); }},
    {"CurrentState", [](VideoRenderer& r) { return r.CurrentState(); }},
    {"Clear", [](VideoRenderer& r) { return r.Clear(); }},
    {"SetSurfaceMode", [](VideoRenderer& r) { return r.SetSurfaceMode(VideoRenderer::kModeAuto); }},
    {"SetWindow", [](VideoRenderer& r) { return r.SetWindow(kWindow); }},
    {"SetDrawCallback", [](VideoRenderer& r) { return r.SetDrawCallback(nullptr, nullptr); }},
    {"WaitForSetUp", [](VideoRenderer& r) { return r.WaitForSetUp(0) ? 1 : 0; }},
};

TEST_F(RendererReentry, EveryCallFromInsideTheCallbackReturnsOnEveryPath) {
    const Path paths[] = {Path::kDrawingThread, Path::kMeanwhile, Path::kHeldPicture};
    for (const Path path : paths) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " on path " + std::to_string(int(path)));
            log_ = FakeDrawLog{};
            reached_ = {};
            open_ = {};
            Inside inside;
            inside.call = c.call;
            DrawThrough(path, &inside);
            EXPECT_GE(inside.calls, 1);  // the meanwhile path draws the held picture too
            EXPECT_NE(inside.result, -12345);
            renderer_.reset();
        }
    }
}

// What the callback changes takes effect: the OSD text on the next draw,
// a clear at once (DirectDraw fills the window black).
TEST_F(RendererReentry, ChangesMadeInsideTheCallbackTakeEffect) {
    Inside inside;
    inside.call = [this](VideoRenderer& r) {
        r.EnableOsd(1);
        r.SetOsdText("inside");
        const int before = log_.calls["FillBlack"];
        r.Clear();
        return log_.calls["FillBlack"] - before;
    };
    DrawThrough(Path::kDrawingThread, &inside);
    EXPECT_EQ(inside.result, 1);
    const YuvPicture p = qxtest::WavePicture(64, 32);
    EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(log_.lastOsd, "inside");
}

// A callback that takes its time drawing (or waits for the caller's other
// thread) holds up none of the caller's calls on other threads.
TEST_F(RendererReentry, OtherThreadsAreNotHeldWhileTheCallbackDraws) {
    Make(VideoRenderer::SetUpPlace::kDrawingThread);
    const YuvPicture p = qxtest::WavePicture(64, 32);
    ASSERT_EQ(Draw(p), QX_PLAYER_ERR_RENDER_INIT);
    std::promise<void> othersDone;
    struct Waiting {
        std::shared_future<void> done;
        bool inTime = false;
    } waiting{othersDone.get_future().share()};
    renderer_->SetDrawCallback(
        [](VideoRenderer*, HDC*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
           void* context) -> int32_t {
            auto* w = static_cast<Waiting*>(context);
            w->inTime = w->done.wait_for(kBound) == std::future_status::ready;
            return 0;
        },
        &waiting);
    auto drawn = std::async(std::launch::async, [&] { return Draw(p); });
    auto others = std::async(std::launch::async, [&] {
        renderer_->EnableOsd(1);
        renderer_->SetOsdText("other");
        renderer_->SetMirror(1, 0);
        renderer_->ActiveFormat();
        othersDone.set_value();
    });
    ASSERT_EQ(drawn.wait_for(kBound * 2), std::future_status::ready);
    EXPECT_EQ(drawn.get(), 0);
    others.get();
    EXPECT_TRUE(waiting.inTime);
}

}  // namespace
