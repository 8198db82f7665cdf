// How often and where the renderer makes its surfaces: once for pictures
// of one size, never DirectDraw for forced GDI, and on a thread of its own
// that neither the drawing thread nor the renderer's end waits for longer
// than a step.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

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
constexpr uint32_t kBoundMs = 5000;

class RendererSetUp : public ::testing::Test {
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
    // The set-up thread stops the first time it comes to the named step,
    // until Open().
    void HoldIn(const std::string& step) {
        log_.onStep = [this, step, opened = open_.get_future().share(),
                       held = false](const std::string& s) mutable {
            if (s != step || held) return;
            held = true;
            reached_.set_value();
            opened.wait();
        };
    }
    void WaitHeld() {
        ASSERT_EQ(reached_.get_future().wait_for(std::chrono::milliseconds(kBoundMs)),
                  std::future_status::ready);
    }
    void Open() { open_.set_value(); }

    FakeDrawLog log_;
    std::promise<void> reached_, open_;
    std::unique_ptr<VideoRenderer> renderer_;
};

// Repaints before the first picture make nothing (they would make surfaces
// of the default size that the first picture makes again); repaints and
// pictures of one size share one set-up.
TEST_F(RendererSetUp, OneSetUpForRepaintsAndPicturesOfOneSize) {
    Make(VideoRenderer::SetUpPlace::kDrawingThread);
    const YuvPicture p = qxtest::WavePicture(64, 32);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Draw(p, VideoRenderer::kRepaint), -1);
    EXPECT_EQ(log_.calls["Create"], 0);
    EXPECT_EQ(Draw(p), QX_PLAYER_ERR_RENDER_INIT);  // the window is taken in
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Draw(p), 0);
        EXPECT_EQ(Draw(p, VideoRenderer::kRepaint), 0);
    }
    EXPECT_EQ(log_.calls["Create"], 1);
    EXPECT_EQ(log_.calls["VideoYuy2"], 1);
    EXPECT_EQ(log_.calls["BlitToPrimary"], 10);
}

// The back surface's device context is taken only with something to draw
// on it.
TEST_F(RendererSetUp, BackSurfaceContextOnlyForAnOverlay) {
    Make(VideoRenderer::SetUpPlace::kDrawingThread);
    const YuvPicture p = qxtest::WavePicture(64, 32);
    Draw(p);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(log_.calls["GetDC"], 0);
    renderer_->EnableOsd(1);
    EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(log_.calls["GetDC"], 1);
    EXPECT_EQ(log_.calls["Osd"], 1);
    EXPECT_EQ(log_.calls["BlitToPrimary"], 4);
}

// Forced GDI makes no DirectDraw object, surface or clipper.
TEST_F(RendererSetUp, ForcedGdiMakesNoDirectDraw) {
    Make(VideoRenderer::SetUpPlace::kDrawingThread);
    ASSERT_EQ(renderer_->SetSurfaceMode(VideoRenderer::kModeGdi), 0);
    const YuvPicture p = qxtest::WavePicture(64, 32);
    EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(renderer_->CurrentState(), VideoRenderer::kGdiReady);
    EXPECT_EQ(renderer_->ActiveFormat(), VideoRenderer::kGdi);
    for (const char* step :
         {"Create", "Coop", "Caps", "Primary", "Back", "VideoYuy2", "Clipper", "FillBlack"}) {
        EXPECT_EQ(log_.calls[step], 0) << step;
    }
    EXPECT_EQ(log_.calls["Gdi"], 1);
    EXPECT_EQ(log_.calls["PresentDib"], 2);
}

// While DirectDraw is being made the drawing thread is never held: its
// pictures are skipped and still reach a snapshot. A change of mode during
// the set-up is made once that set-up ends.
TEST_F(RendererSetUp, DrawingThreadIsNotHeldWhileSurfacesAreMade) {
    HoldIn("Create");
    Make(VideoRenderer::SetUpPlace::kOwnThread);
    const YuvPicture p = qxtest::WavePicture(64, 32);
    auto drawn = std::async(std::launch::async, [&] {
        int32_t last = 0;
        for (int i = 0; i < 5; ++i) last = Draw(p);
        return last;
    });
    WaitHeld();
    ASSERT_EQ(drawn.wait_for(std::chrono::milliseconds(kBoundMs)), std::future_status::ready);
    EXPECT_EQ(drawn.get(), QX_PLAYER_ERR_RENDER_INIT);
    EXPECT_EQ(renderer_->SetSurfaceMode(VideoRenderer::kModeRgb), 0);
    EXPECT_FALSE(renderer_->WaitForSetUp(0));
    Open();
    ASSERT_TRUE(renderer_->WaitForSetUp(kBoundMs));
    EXPECT_EQ(Draw(p), QX_PLAYER_ERR_RENDER_INIT);  // the RGB set-up starts
    ASSERT_TRUE(renderer_->WaitForSetUp(kBoundMs));
    EXPECT_EQ(log_.calls["BlitToPrimary"], 1);  // the held picture, at once
    EXPECT_EQ(Draw(p), 0);
    EXPECT_EQ(renderer_->ActiveFormat(), VideoRenderer::kRgb32);
    EXPECT_EQ(log_.calls["Create"], 2);
    EXPECT_EQ(log_.calls["BlitToPrimary"], 2);
}

// A file that ends, or a stream that stops, while surfaces are made still
// shows its last picture: as soon as the surfaces are there, and again on
// a repaint.
TEST_F(RendererSetUp, PictureThatCameDuringSetUpIsShownOnceSurfacesAreThere) {
    HoldIn("Create");
    Make(VideoRenderer::SetUpPlace::kOwnThread);
    const YuvPicture a = qxtest::WavePicture(64, 32), b = qxtest::FlatPicture(64, 32, 200, 30, 30);
    EXPECT_EQ(Draw(a), QX_PLAYER_ERR_RENDER_INIT);
    WaitHeld();
    EXPECT_EQ(Draw(b), QX_PLAYER_ERR_RENDER_INIT);
    Open();
    ASSERT_TRUE(renderer_->WaitForSetUp(kBoundMs));
    EXPECT_EQ(log_.calls["BlitToPrimary"], 1);
    EXPECT_EQ(Draw(b, VideoRenderer::kRepaint), 0);
    EXPECT_EQ(log_.calls["BlitToPrimary"], 2);
    // The surface holds b as a picture drawn at once would leave it.
    const std::vector<uint8_t> shown = log_.video;
    FakeDrawLog direct;
    VideoRenderer reference(std::make_unique<FakeDrawDevice>(direct), plat::ProcessorLevel());
    reference.SetWindow(kWindow);
    reference.Render({b.y.data(), b.yStride, b.u.data(), b.v.data(), b.uvStride}, 64, 32, 7, 9, 0);
    EXPECT_EQ(shown, direct.video);
    renderer_->Clear();
    EXPECT_EQ(Draw(b, VideoRenderer::kRepaint), -1);  // a clear drops it
}

// While the surfaces are made the window still shows the stream: every
// picture goes through a bitmap of its own at once (as the GDI mode would
// convert it, with the OSD), a repaint shows the last again, and once the surfaces are
// there the bitmap goes and pictures take the DirectDraw path alone.
TEST_F(RendererSetUp, PicturesAreDrawnThroughABitmapWhileSurfacesAreMade) {
    HoldIn("Create");
    Make(VideoRenderer::SetUpPlace::kOwnThread);
    renderer_->EnableOsd(1);
    renderer_->SetOsdText("cam 1");
    const YuvPicture a = qxtest::WavePicture(64, 32), b = qxtest::FlatPicture(96, 48, 200, 30, 30);
    EXPECT_EQ(Draw(a), QX_PLAYER_ERR_RENDER_INIT);
    WaitHeld();
    EXPECT_EQ(log_.calls["PresentInterim"], 1);
    EXPECT_EQ(log_.lastOsd, "cam 1");               // on the bitmap, as on the surfaces later
    EXPECT_EQ(Draw(b), QX_PLAYER_ERR_RENDER_INIT);  // a new size: a new bitmap
    EXPECT_EQ(Draw(b, VideoRenderer::kRepaint), QX_PLAYER_ERR_RENDER_INIT);
    EXPECT_EQ(log_.calls["Interim"], 2);
    EXPECT_EQ(log_.calls["PresentInterim"], 3);
    FakeDrawLog gdi;
    VideoRenderer reference(std::make_unique<FakeDrawDevice>(gdi), plat::ProcessorLevel());
    reference.SetWindow(kWindow);
    reference.SetSurfaceMode(VideoRenderer::kModeGdi);
    reference.Render({b.y.data(), b.yStride, b.u.data(), b.v.data(), b.uvStride}, 96, 48, 7, 9, 0);
    EXPECT_EQ(log_.interim, gdi.dib);
    Open();
    ASSERT_TRUE(renderer_->WaitForSetUp(kBoundMs));
    EXPECT_EQ(Draw(b), QX_PLAYER_ERR_RENDER_INIT);  // the surfaces of b's size
    ASSERT_TRUE(renderer_->WaitForSetUp(kBoundMs));
    EXPECT_TRUE(log_.interim.empty());
    const int meanwhile = log_.calls["PresentInterim"];
    EXPECT_EQ(Draw(b), 0);
    EXPECT_EQ(log_.calls["PresentInterim"], meanwhile);
    EXPECT_EQ(log_.calls["PresentDib"], 0);
    EXPECT_EQ(renderer_->CurrentState(), VideoRenderer::kDirectDraw);
}

// New surfaces blacken the window, unless it shows a picture drawn through
// the bitmap meanwhile: the held picture takes its place at once, with no
// black in between.
TEST_F(RendererSetUp, WindowShowingAPictureIsNotBlackenedWhenSurfacesTakeOver) {
    const YuvPicture p = qxtest::WavePicture(64, 32);
    Make(VideoRenderer::SetUpPlace::kDrawingThread);
    EXPECT_EQ(Draw(p), QX_PLAYER_ERR_RENDER_INIT);
    EXPECT_EQ(log_.calls["FillBlack"], 1);  // nothing on screen yet
    log_.calls.clear();
    HoldIn("Create");
    Make(VideoRenderer::SetUpPlace::kOwnThread);
    EXPECT_EQ(Draw(p), QX_PLAYER_ERR_RENDER_INIT);
    WaitHeld();
    EXPECT_EQ(log_.calls["PresentInterim"], 1);
    Open();
    ASSERT_TRUE(renderer_->WaitForSetUp(kBoundMs));
    EXPECT_EQ(log_.calls["Clipper"], 1);
    EXPECT_EQ(log_.calls["FillBlack"], 0);
    EXPECT_EQ(log_.calls["BlitToPrimary"], 1);  // the held picture
}

// A failed set-up on its own thread is reported by the next picture.
TEST_F(RendererSetUp, FailureOfASetUpOnItsOwnThreadReachesTheNextPicture) {
    log_.failing = {"Primary"};
    Make(VideoRenderer::SetUpPlace::kOwnThread);
    const YuvPicture p = qxtest::WavePicture(64, 32);
    EXPECT_EQ(Draw(p), QX_PLAYER_ERR_RENDER_INIT);
    ASSERT_TRUE(renderer_->WaitForSetUp(kBoundMs));
    EXPECT_EQ(Draw(p), QX_PLAYER_ERR_DDRAW_PRIMARY);
    EXPECT_EQ(Draw(p), 0);  // through GDI
    EXPECT_EQ(log_.calls["Create"], 1);
    EXPECT_EQ(log_.calls["PresentDib"], 1);
}

// A renderer that goes away while its surfaces are made waits for the step
// under way only.
TEST_F(RendererSetUp, EndDuringSetUpWaitsForOneStepOnly) {
    HoldIn("Create");
    Make(VideoRenderer::SetUpPlace::kOwnThread);
    EXPECT_EQ(Draw(qxtest::WavePicture(64, 32)), QX_PLAYER_ERR_RENDER_INIT);
    WaitHeld();
    renderer_->Abandon();  // what the end does first
    Open();
    renderer_.reset();
    EXPECT_EQ(log_.calls["Create"], 1);
    EXPECT_EQ(log_.calls["Coop"], 0);
    EXPECT_EQ(log_.calls["Primary"], 0);
}

}  // namespace
