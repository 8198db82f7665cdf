// The renderer over a fake draw device: geometry checks, the choice of
// surface and converter, the DirectDraw and GDI draws, and the snapshot
// hand-off with the rendering thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "fake_draw_device.h"
#include "picture_files.h"
#include "platform/cpu_level.h"
#include "video_renderer.h"

namespace {

using plavex::VideoRenderer;
using plavextest::FakeDrawDevice;
using plavextest::FakeDrawLog;
using qxtest::YuvPicture;

// Default non-null window handle given to SetWindow by Make; all drawing goes to the
// FakeDrawDevice, which records it in log_.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);

// Packs the picture's plane pointers and strides in the order PlanarPicture takes them; the u and
// v planes share one stride, uvStride.
plavex::PlanarPicture Planes(const YuvPicture& p) {
    return {p.y.data(), p.yStride, p.u.data(), p.v.data(), p.uvStride};
}

// Each test builds a VideoRenderer over a FakeDrawDevice that reports into log_. Assertions then
// read call counts, surface bytes and other recorded state from log_ rather than from a screen.
class Renderer : public ::testing::Test {
protected:
    // Replaces any earlier renderer. Table-driven tests reset log_ and then call Make again, so
    // each case starts with a fresh renderer and device. The ASSERT only leaves Make, not the
    // calling test.
    void Make(HWND window = kWindow) {
        renderer_ = std::make_unique<VideoRenderer>(std::make_unique<FakeDrawDevice>(log_),
                                                    plat::ProcessorLevel());
        ASSERT_EQ(renderer_->SetWindow(window), 0);
    }
    // The fixed 7 and 9 are the two 32-bit values that reach the draw callback as lo and hi. flag
    // is 0 for a 4:2:0 picture, 1 for 4:2:2, or kRepaint.
    int32_t Draw(const YuvPicture& p, int32_t flag = 0) {
        return renderer_->Render(Planes(p), p.width, p.height, 7, 9, flag);
    }
    // The first draw after an initialisation finds the window "moved" (outer
    // against client rectangle) and drops its frame.
    void DrawSettled(const YuvPicture& p, int32_t flag = 0) {
        // The first call may only return the init error; the second call must then draw normally.
        EXPECT_EQ(Draw(p, flag), QX_PLAYER_ERR_RENDER_INIT);
        EXPECT_EQ(Draw(p, flag), 0);
    }

    // Tests set failing, screen, fxCaps and the lost flags here before Make or between draws to
    // steer the fake device.
    FakeDrawLog log_;
    std::unique_ptr<VideoRenderer> renderer_;
};

// The table marks the accepted bounds. The largest picture is 2592x1944 and the smallest is 32x8.
// yStride must be at least the width, and uvStride must be at least half of it: 352 wide needs
// 176, so 175 fails. A uvStride of 2593 is also refused, and one extra pixel in either dimension
// fails even when the strides match.
TEST_F(Renderer, GeometryLimits) {
    Make(nullptr);  // no window: nothing is drawn, every check still runs
    const struct {
        int w, h, yStride, uvStride, expected;
    } cases[] = {
        {2592, 1944, 2592, 1296, 0},
        {2593, 1944, 2593, 1297, QX_PLAYER_ERR_RENDER_ARG},
        {2592, 1945, 2592, 1296, QX_PLAYER_ERR_RENDER_ARG},
        {352, 288, 351, 176, QX_PLAYER_ERR_RENDER_ARG},
        {31, 288, 32, 16, QX_PLAYER_ERR_RENDER_ARG},
        {352, 7, 352, 176, QX_PLAYER_ERR_RENDER_ARG},
        {352, 288, 352, 175, QX_PLAYER_ERR_RENDER_ARG},
        {352, 288, 352, 2593, QX_PLAYER_ERR_RENDER_ARG},
        {32, 8, 32, 16, 0},
    };
    // One buffer serves all three planes. It covers the largest case (2592 stride over 1944 rows),
    // and its contents do not matter to these checks.
    std::vector<uint8_t> plane(2600 * 1950, 128);
    for (const auto& c : cases) {
        EXPECT_EQ(
            renderer_->Render({plane.data(), c.yStride, plane.data(), plane.data(), c.uvStride},
                              c.w, c.h, 0, 0, 0),
            c.expected)
            << c.w << "x" << c.h << " strides " << c.yStride << "/" << c.uvStride;
    }
    // A null luma plane with otherwise valid 352x288 geometry gets the null error, not the
    // argument error.
    EXPECT_EQ(renderer_->Render({nullptr, 352, plane.data(), plane.data(), 176}, 352, 288, 0, 0, 0),
              QX_PLAYER_ERR_RENDER_NULL);
}

// Automatic mode takes the first video surface that can be made, then GDI;
// forced modes keep their format even without the surface.
TEST_F(Renderer, SurfaceChoice) {
    // Traced from the rows: mode 0 tries format 1, then 2, then an RGB format set by the screen.
    // That is 3 for 32-bit, 4 for 24-bit, 5 for 16-bit with a 0xF800 red mask and 6 for 0x7C00. An
    // 8-bit screen or a failing ClearVideo gives GDI (format 7, state 2), whose first draw returns
    // 0. A forced mode 2 whose surface fails keeps format 2 and reports the surface error.
    const struct {
        int mode;
        std::set<std::string> failing;
        plavex::ScreenFormat screen;
        int format, state, firstDraw;
    } cases[] = {
        {0, {}, {32, 0xFF0000}, 1, 1, QX_PLAYER_ERR_RENDER_INIT},
        {0, {"VideoYuy2"}, {32, 0xFF0000}, 2, 1, QX_PLAYER_ERR_RENDER_INIT},
        {0, {"VideoYuy2", "VideoUyvy"}, {32, 0xFF0000}, 3, 1, QX_PLAYER_ERR_RENDER_INIT},
        {0, {"VideoYuy2", "VideoUyvy"}, {16, 0xF800}, 5, 1, QX_PLAYER_ERR_RENDER_INIT},
        {0, {"VideoYuy2", "VideoUyvy"}, {16, 0x7C00}, 6, 1, QX_PLAYER_ERR_RENDER_INIT},
        {0, {"VideoYuy2", "VideoUyvy"}, {24, 0xFF0000}, 4, 1, QX_PLAYER_ERR_RENDER_INIT},
        {0, {"ClearVideo"}, {32, 0xFF0000}, 7, 2, 0},
        {0, {"VideoYuy2", "VideoUyvy"}, {8, 0}, 7, 2, 0},
        {2, {}, {32, 0xFF0000}, 2, 1, QX_PLAYER_ERR_RENDER_INIT},
        {2, {"VideoUyvy"}, {32, 0xFF0000}, 2, 1, QX_PLAYER_ERR_RENDER_SURFACE},
        {3, {}, {16, 0xF800}, 5, 1, QX_PLAYER_ERR_RENDER_INIT},
        {4, {}, {32, 0xFF0000}, 7, 2, 0},
    };
    const YuvPicture p = qxtest::WavePicture(64, 32);
    for (const auto& c : cases) {
        // The log is reset before Make, so the new device starts with this case's failing set and
        // screen format.
        log_ = FakeDrawLog{};
        log_.failing = c.failing;
        log_.screen = c.screen;
        Make();
        ASSERT_EQ(renderer_->SetSurfaceMode(c.mode), 0);
        EXPECT_EQ(Draw(p), c.firstDraw) << "mode " << c.mode;
        EXPECT_EQ(renderer_->ActiveFormat(), c.format) << "mode " << c.mode;
        EXPECT_EQ(renderer_->CurrentState(), c.state) << "mode " << c.mode;
    }
    // Valid modes are 0 to 4 in the table; 5 is rejected.
    EXPECT_EQ(renderer_->SetSurfaceMode(5), QX_PLAYER_ERR_RENDER_ARG);
}

// A DirectDraw step that fails is the code of the render that set up. In
// automatic mode the renderer then draws through GDI and stays there (no
// DirectDraw again for a new window); a forced surface mode draws nothing.
TEST_F(Renderer, DirectDrawSetUpFailures) {
    // Each named step is made to fail in the fake, and the first draw must return that step's own
    // code.
    const struct {
        const char* step;
        int32_t code;
    } cases[] = {{"Create", QX_PLAYER_ERR_DDRAW_CREATE},  {"Coop", QX_PLAYER_ERR_DDRAW_COOP},
                 {"Caps", QX_PLAYER_ERR_DDRAW_CAPS},      {"Primary", QX_PLAYER_ERR_DDRAW_PRIMARY},
                 {"Describe", QX_PLAYER_ERR_DDRAW_DESC},  {"Back", QX_PLAYER_ERR_DDRAW_BACK},
                 {"Clipper", QX_PLAYER_ERR_DDRAW_CLIPPER}};
    const YuvPicture p = qxtest::WavePicture(64, 32);
    // Each step is run once in automatic mode and once with the surface forced to YUY2.
    for (const int mode : {VideoRenderer::kModeAuto, VideoRenderer::kModeYuy2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.step) + " in mode " + std::to_string(mode));
            log_ = FakeDrawLog{};
            log_.failing = {c.step};
            Make();
            // The return value is not checked here.
            renderer_->SetSurfaceMode(mode);
            EXPECT_EQ(Draw(p), c.code);
            // The clipper fails after the surfaces were made: no fall-back.
            const bool gdi =
                mode == VideoRenderer::kModeAuto && c.code != QX_PLAYER_ERR_DDRAW_CLIPPER;
            // Without a fall-back the renderer refuses further draws with the state error rather
            // than retrying set-up.
            EXPECT_EQ(Draw(p), gdi ? 0 : QX_PLAYER_ERR_RENDER_STATE);
            EXPECT_EQ(log_.calls["Gdi"], gdi ? 1 : 0);
            if (!gdi) continue;
            EXPECT_EQ(renderer_->ActiveFormat(), VideoRenderer::kGdi);
            EXPECT_EQ(log_.calls["PresentDib"], 1);
            // The Create count is saved, so the check below proves that the new window did not
            // start DirectDraw again.
            const int created = log_.calls["Create"];
            // Handing over the window again starts a new initialisation, which must go straight to
            // GDI and draw on the first try.
            renderer_->SetWindow(kWindow);
            EXPECT_EQ(Draw(p), 0);
            EXPECT_EQ(log_.calls["Create"], created);
            EXPECT_EQ(log_.calls["Gdi"], 2);
        }
    }
}

// The surface holds what the converter of its format makes of the picture.
TEST_F(Renderer, ConvertsWithTheConverterOfTheSurface) {
    // Reference converters at the portable tier. The renderer uses whatever tier the machine has,
    // so the check demands byte-identical output from both.
    plavex::ConverterSet set{};
    plavex::FillConverterSet(&set, plat::kLevelCmov);
    const struct {
        int mode, layout;
        // Pointer to the ConverterSet member that the surface of this mode and layout should use.
        plavex::ConvertFn plavex::ConverterSet::*member;
    } cases[] = {{1, 0, &plavex::ConverterSet::i420ToYuy2},
                 {1, 1, &plavex::ConverterSet::i422ToYuy2},
                 {2, 0, &plavex::ConverterSet::i420ToUyvy},
                 {3, 0, &plavex::ConverterSet::i420ToRgb32}};
    for (const auto& c : cases) {
        log_ = FakeDrawLog{};
        Make();
        renderer_->SetSurfaceMode(c.mode);
        // A 4:2:2 picture has a chroma row per luma row.
        const YuvPicture p = qxtest::WavePicture(50, c.layout == 1 ? 36 : 18);
        YuvPicture pic = p;
        pic.height = 18;
        DrawSettled(pic, c.layout);
        // want starts as 0xEE everywhere the converter does not write, so the surface bytes
        // outside the 50x18 area must match that too.
        std::vector<uint8_t> want(log_.video.size(), 0xEE);
        (set.*c.member)(Planes(pic), {want.data(), 50, 18, log_.videoPitch});
        EXPECT_EQ(log_.video, want) << "mode " << c.mode << " layout " << c.layout;
    }
}

// The callback records what the overlay step is given. OSD text, vsync waiting and mirroring are
// then checked through the fake's log.
TEST_F(Renderer, PresentsWithOverlayMirrorAndVsync) {
    Make();
    const YuvPicture p = qxtest::WavePicture(64, 32);
    struct Seen {
        int calls = 0, pw = 0, ph = 0, ww = 0, wh = 0;
        uint32_t lo = 0, hi = 0;
    } seen;
    renderer_->SetDrawCallback(
        [](VideoRenderer*, HDC* dc, int32_t pw, int32_t ph, int32_t ww, int32_t wh, uint32_t lo,
           uint32_t hi, void* ctx) -> int32_t {
            auto* s = static_cast<Seen*>(ctx);
            // A call is counted only when both the device-context pointer and the handle it points
            // to are non-null.
            s->calls += dc != nullptr && *dc != nullptr;
            s->pw = pw, s->ph = ph, s->ww = ww, s->wh = wh, s->lo = lo, s->hi = hi;
            return 0;
        },
        &seen);
    renderer_->EnableOsd(1);
    // 1000 characters, longer than the OSD limit, to check truncation.
    const std::string longText(1000, 'x');
    renderer_->SetOsdText(longText.c_str());
    renderer_->SetVsyncWait(1);
    DrawSettled(p);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.pw, 64);
    EXPECT_EQ(seen.ph, 32);
    // 392x316 is the window size the renderer reads from the fake device, not the 64x32 picture
    // size.
    EXPECT_EQ(seen.ww, 392);
    EXPECT_EQ(seen.wh, 316);
    EXPECT_EQ(seen.lo, 7u);
    EXPECT_EQ(seen.hi, 9u);
    EXPECT_EQ(log_.lastOsd.size(), VideoRenderer::kOsdTextMax);
    EXPECT_EQ(log_.calls["Vsync"], 1);
    // The top of the screen rectangle, as the fake device received it.
    EXPECT_EQ(log_.lastScreen.top, 80);
    EXPECT_EQ(log_.lastFx, 0u);

    // Mirroring both axes must set both effect flags on the next present.
    EXPECT_EQ(renderer_->SetMirror(1, 1), 0);
    EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(log_.lastFx, plavex::kFxMirrorLeftRight | plavex::kFxMirrorUpDown);
    // A lost primary surface is restored once, together with its back buffer, and the frame is
    // still drawn.
    log_.lostPrimary = true;
    EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(log_.calls["RestorePrimaryAndBack"], 1);
}

TEST_F(Renderer, MirrorNeedsAYuvSurfaceAndTheDriver) {
    // With both YUV surfaces failing, the renderer settles on RGB32, where mirroring is refused
    // and the effect flags stay 0.
    log_.failing = {"VideoYuy2", "VideoUyvy"};
    Make();
    const YuvPicture p = qxtest::WavePicture(64, 32);
    DrawSettled(p);
    EXPECT_EQ(renderer_->ActiveFormat(), VideoRenderer::kRgb32);
    EXPECT_EQ(renderer_->SetMirror(1, 0), QX_PLAYER_ERR_RENDER_MIRROR);
    EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(log_.lastFx, 0u);

    log_ = FakeDrawLog{};
    // With the driver reporting only the 0x40 capability, even a left-right-only mirror is
    // refused.
    log_.fxCaps = 0x40;  // left-right alone: below the up-down bit
    Make();
    DrawSettled(p);
    EXPECT_EQ(renderer_->SetMirror(1, 0), QX_PLAYER_ERR_RENDER_MIRROR);
}

TEST_F(Renderer, FreezeRepaintAndLockFailures) {
    Make();
    const YuvPicture a = qxtest::WavePicture(64, 32), b = qxtest::FlatPicture(64, 32, 200, 30, 30);
    // A repaint before any picture has been converted returns -1.
    EXPECT_EQ(Draw(a, VideoRenderer::kRepaint), -1);  // nothing converted yet
    DrawSettled(a);
    const std::vector<uint8_t> shown = log_.video;
    // While frozen, a new picture returns 0 but leaves the surface as it was.
    renderer_->SetFreeze(1);
    EXPECT_EQ(Draw(b), 0);
    EXPECT_EQ(log_.video, shown);
    renderer_->SetFreeze(0);
    // A repaint redraws the stored frame, not the picture passed in.
    EXPECT_EQ(Draw(b, VideoRenderer::kRepaint), 0);
    EXPECT_EQ(log_.video, shown);
    EXPECT_EQ(renderer_->SetFreeze(2), QX_PLAYER_ERR_RENDER_ARG);
    EXPECT_EQ(renderer_->SetVsyncWait(-1), QX_PLAYER_ERR_RENDER_ARG);

    // The lock fails and the video surface is reported lost. On a YUV surface it is only restored,
    // and the state stays DirectDraw.
    log_.failing = {"Lock"};
    log_.lostVideo = true;
    EXPECT_EQ(Draw(b), QX_PLAYER_ERR_DDRAW_LOCK);
    EXPECT_EQ(renderer_->CurrentState(), VideoRenderer::kDirectDraw);  // YUV: restored only
    EXPECT_EQ(log_.calls["RestoreVideo"], 1);

    // RGB: a busy surface is tried again with the next picture, a lost one
    // made again.
    for (const bool lost : {false, true}) {
        log_ = FakeDrawLog{};
        log_.failing = {"VideoYuy2", "VideoUyvy"};
        Make();
        DrawSettled(a);
        // The YUV failures are kept, so that a re-initialisation picks RGB again.
        log_.failing = {"VideoYuy2", "VideoUyvy", "Lock"};
        log_.lostVideo = lost;
        EXPECT_EQ(Draw(b), QX_PLAYER_ERR_DDRAW_LOCK);
        EXPECT_EQ(log_.calls["RestoreVideo"], lost ? 1 : 0);
        // A lost RGB surface sends the renderer back to initialisation, while a merely busy one
        // keeps its state.
        EXPECT_EQ(renderer_->CurrentState(),
                  lost ? VideoRenderer::kInitNeeded : VideoRenderer::kDirectDraw);
        log_.failing = {"VideoYuy2", "VideoUyvy"};
        // After re-creation, the first draw meets the moved-window check again and drops its
        // frame. That is the second Create.
        EXPECT_EQ(Draw(b), lost ? QX_PLAYER_ERR_RENDER_INIT : 0) << lost;
        EXPECT_EQ(log_.calls["Create"], lost ? 2 : 1) << lost;
    }
}

// Bottom-up rows of width x 3 bytes padded with zeros to 4-byte words; no
// overlay on the GDI path.
TEST_F(Renderer, GdiBitmapRowsArePaddedAndBottomUp) {
    Make();
    renderer_->SetSurfaceMode(4);
    // The callback counts its calls, so any overlay on the GDI path would show up as a non-zero
    // count.
    int overlays = 0;
    renderer_->SetDrawCallback(
        [](VideoRenderer*, HDC*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
           void* ctx) -> int32_t { return ++*static_cast<int*>(ctx); },
        &overlays);
    renderer_->EnableOsd(1);
    const YuvPicture p = qxtest::WavePicture(33, 9);
    EXPECT_EQ(Draw(p), 0);
    // 33 pixels times 3 bytes is 99, rounded up to the next 4-byte multiple, 100.
    ASSERT_EQ(log_.dibPitch, 100);
    for (int row = 0; row < 9; ++row) {
        const uint8_t* d = &log_.dib[row * 100];
        for (int x = 0; x < 33; ++x) {
            // The bitmap is bottom-up: bitmap row 0 holds picture row 8.
            const int src = 8 - row;
            const qxtest::Rgb c = qxtest::PlayerRgb(p.Y(x, src), p.U(x, src), p.V(x, src));
            // Pixels are stored blue first, red at offset 2.
            ASSERT_EQ(d[x * 3 + 2], c.r) << row << "," << x;
            ASSERT_EQ(d[x * 3 + 0], c.b);
        }
        // The single padding byte of each row must be zero.
        EXPECT_EQ(d[99], 0);
    }
    EXPECT_EQ(log_.calls["PresentDib"], 1);
    EXPECT_EQ(overlays, 0);
    EXPECT_EQ(log_.calls["Osd"], 0);
}

// Renders pictures until the snapshot call has returned (each render
// serves at most one request); the call's result.
template <typename DrawFn>
int32_t RenderUntilTaken(std::future<int32_t>& taken, DrawFn draw) {
    // Polls up to 400 times, 5 ms each, about 2 s, with one render between polls. After that get()
    // blocks until the snapshot call returns.
    for (int i = 0;
         i < 400 && taken.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready;
         ++i) {
        draw();
    }
    return taken.get();
}

// Buffers pre-filled with 0xEE so that untouched bytes can be told apart. The request points at
// them and gives their sizes, and the renderer reports width, height and yStride back in it.
struct SnapBuffers {
    std::vector<uint8_t> y, u, v;
    plavex::SnapshotRequest request;
    SnapBuffers(int yBytes, int uvBytes) : y(yBytes, 0xEE), u(uvBytes, 0xEE), v(uvBytes, 0xEE) {
        request = {y.data(), 0, u.data(), v.data(), 0, 0, 0, yBytes, uvBytes, 0};
    }
};

TEST_F(Renderer, SnapshotTakesTheNextPicture) {
    Make();
    const YuvPicture p = qxtest::WavePicture(64, 33);
    SnapBuffers snap(1 << 16, 1 << 14);
    // Snapshot blocks on its own thread until a render on this thread serves the request.
    auto taken = std::async(std::launch::async,
                            [&]() -> int32_t { return renderer_->Snapshot(&snap.request); });
    ASSERT_EQ(RenderUntilTaken(taken, [&] { Draw(p); }), 0);
    EXPECT_EQ(snap.request.width, 64);
    EXPECT_EQ(snap.request.height, 33);
    EXPECT_EQ(snap.request.yStride, p.yStride);
    // With 33 rows, the last luma row shares chroma row 16; chroma is checked at (r/2, x/2).
    for (int r = 0; r < 33; ++r) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(snap.y[r * p.yStride + x], p.Y(x, r));
            ASSERT_EQ(snap.u[(r / 2) * p.uvStride + x / 2], p.U(x, r));
        }
    }
}

// A 4:2:2 picture (a chroma row per luma row) reaches the snapshot as 4:2:0:
// every second chroma row.
TEST_F(Renderer, SnapshotOf422PictureKeepsEverySecondChromaRow) {
    // No window: the render still serves the snapshot without drawing.
    Make(nullptr);
    YuvPicture p = qxtest::WavePicture(64, 40);
    p.height = 20;  // 20 luma rows over the 20 chroma rows made for 40
    SnapBuffers snap(1 << 16, 1 << 14);
    auto taken = std::async(std::launch::async,
                            [&]() -> int32_t { return renderer_->Snapshot(&snap.request); });
    ASSERT_EQ(RenderUntilTaken(taken, [&] { Draw(p, 1); }), 0);
    // Snapshot chroma row r must equal source row 2r. That makes 10 rows of 32 samples, half of
    // 20x64.
    for (int r = 0; r < 10; ++r) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(snap.v[r * p.uvStride + x], p.v[2 * r * p.uvStride + x]) << r << "," << x;
        }
    }
}

// A picture whose planes do not fit the request's buffers is refused, and
// nothing is written into them.
TEST_F(Renderer, SnapshotRefusesPlanesLargerThanItsBuffers) {
    Make(nullptr);
    // With stride 2592, the luma plane (2592 times 288 rows, 746,496 bytes) fits the 780,000-byte
    // buffer. The chroma plane needs far more than the 1000 bytes offered.
    std::vector<uint8_t> plane(2600 * 300, 128);
    SnapBuffers snap(2600 * 300, 1000);
    auto taken = std::async(std::launch::async,
                            [&]() -> int32_t { return renderer_->Snapshot(&snap.request); });
    EXPECT_EQ(RenderUntilTaken(taken,
                               [&] {
                                   renderer_->Render(
                                       {plane.data(), 2592, plane.data(), plane.data(), 2592}, 352,
                                       288, 0, 0, 0);
                               }),
              QX_PLAYER_ERR_RENDER_ARG);
    // The refused request leaves its chroma buffer at the 0xEE fill.
    EXPECT_EQ(snap.u[0], 0xEE);
}

// After a time-out the request is withdrawn: a later picture does not touch
// its buffers, and the next request gets a picture of its own.
TEST_F(Renderer, TimedOutSnapshotIsNeverWritten) {
    Make(nullptr);
    SnapBuffers first(1 << 16, 1 << 14);
    // Without a render, the synchronous call ends in a time-out.
    EXPECT_EQ(renderer_->Snapshot(&first.request), QX_PLAYER_ERR_SNAP_TIMEOUT);
    const YuvPicture p = qxtest::WavePicture(64, 32);
    Draw(p);
    // The withdrawn request's buffer keeps its 0xEE fill after the next render.
    EXPECT_EQ(first.y[0], 0xEE);
    SnapBuffers second(1 << 16, 1 << 14);
    auto taken = std::async(std::launch::async,
                            [&]() -> int32_t { return renderer_->Snapshot(&second.request); });
    EXPECT_EQ(RenderUntilTaken(taken, [&] { Draw(p); }), 0);
    EXPECT_EQ(second.request.width, 64);
}

}  // namespace
