// A live H.264 stream played through Plavex.dll into a real window: the last
// picture of the decoded-frame callback equals ffmpeg's decode of it, and
// the window shows it (read back from a screenshot, within the tolerance of
// the window system's own YUV conversion), also with a post-draw callback,
// which sees the pictures drawn.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "live_feed.h"
#include "picture_files.h"
#include "test_support.h"
#include "window_shots.h"

namespace {

constexpr int kWidth = 176, kHeight = 144;

// Mean error of the window's client area against the picture; the
// screenshot lands in scratch/live_window.ppm for a person to look at.
double MeanError(HWND window, const std::vector<uint8_t>& planar) {
    const std::vector<uint8_t> shot = qxtest::ClientScreenshot(window, kWidth, kHeight);
    static const std::string dir = qxtest::ScratchDir();
    qxtest::SaveShotPpm(dir + "/live_window.ppm", shot, kWidth, kHeight);
    return qxtest::MeanShotError(shot, planar, kWidth, kHeight);
}

// Surface mode and the largest mean error it may show: YUV surfaces reach
// the screen through the window system's own conversion, which blurs the
// chroma edges of the test pattern; RGB surfaces and GDI show the player's
// own conversion.
struct Surface {
    int mode;
    double tolerance;
    bool postDraw = false;  // a post-draw callback set (it draws nothing)
};

// What the post-draw callback saw, on the drawing thread.
struct Drawn {
    std::atomic<int> calls{0};
    std::atomic<int> width{0}, height{0};
};

int QX_STDCALL NoteDrawn(QX_PLAYER_Handle, HDC* dc, int pictureWidth, int pictureHeight, int, int,
                         uint32_t, uint32_t, void* user) {
    auto* drawn = static_cast<Drawn*>(user);
    if (dc == nullptr || *dc == nullptr) return 0;
    drawn->width = pictureWidth;
    drawn->height = pictureHeight;
    ++drawn->calls;
    return 0;
}

class LiveWindow : public ::testing::TestWithParam<Surface> {};

TEST_P(LiveWindow, StreamAppearsInTheWindow) {
    const Surface surface = GetParam();
    const std::string fixture = qxtest::BinaryPath("tests/plavex/fixtures/live_baseline.264");
    const std::vector<std::string> expected = qxtest::ReadFrameMd5s(fixture + ".md5");
    std::vector<uint8_t> stream = qxtest::ReadFile(fixture);
    const size_t once = stream.size();
    stream.insert(stream.end(), stream.begin(), stream.begin() + once);
    HWND window = qxtest::MakeTestWindow(L"QxLiveTest", 60, 60, kWidth, kHeight);
    qxtest::LiveSession live({QX_PLAYER_VIDEO_H264, kHeight, kWidth, 8000000, 25});
    ASSERT_EQ(QX_PLAYER_SetDrawWnd(live.Handle(), window), 0);
    const QX_PLAYER_DisplayAttr display = {surface.mode, 0, 0, 0, 0};
    ASSERT_EQ(QX_PLAYER_SetMediaAttr(live.Handle(), QX_PLAYER_ATTR_DISPLAY, &display), 0);
    Drawn drawn;
    if (surface.postDraw) {
        ASSERT_EQ(QX_PLAYER_SetPostDrawCallBack(live.Handle(), &NoteDrawn, &drawn), 0);
    }
    ASSERT_EQ(QX_PLAYER_Play(live.Handle()), 0);
    live.Feed(stream, 11, 4000);
    // Every picture but the last: the framer keeps that one until a next one
    // starts. Nothing comes after it, so the window keeps showing it.
    ASSERT_TRUE(live.WaitPictures(2 * expected.size() - 1, 20000)) << live.Pictures().size();
    const std::vector<qxtest::SeenPicture> seen = live.Pictures();
    const qxtest::SeenPicture& last = seen.back();
    ASSERT_EQ(last.md5, expected[(seen.size() - 1) % expected.size()]);
    double error = 1e9;
    // The last picture comes back with the engine's repaint requests once
    // the window is up; look again a bounded number of times.
    for (int i = 0; i < 100 && error >= surface.tolerance; ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        qxtest::Pump();
        error = MeanError(window, last.planar);
    }
    RecordProperty("meanError", std::to_string(error));
    EXPECT_LT(error, surface.tolerance) << "surface mode " << surface.mode;
    if (surface.postDraw) {
        EXPECT_GT(drawn.calls.load(), 0) << "surface mode " << surface.mode;
        EXPECT_EQ(drawn.width.load(), kWidth);
        EXPECT_EQ(drawn.height.load(), kHeight);
    }
    QX_PLAYER_VideoAttr measured{};
    ASSERT_EQ(QX_PLAYER_GetMediaAttr(live.Handle(), QX_PLAYER_ATTR_VIDEO, &measured), 0);
    EXPECT_EQ(measured.Width, kWidth);
    EXPECT_EQ(measured.Height, kHeight);
    EXPECT_EQ(QX_PLAYER_Stop(live.Handle()), 0);
    DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Modes, LiveWindow,
                         ::testing::Values(Surface{1, 20.0}, Surface{3, 0.5}, Surface{4, 0.5},
                                           Surface{0, 20.0, true}, Surface{1, 20.0, true},
                                           Surface{3, 0.5, true}));

}  // namespace
