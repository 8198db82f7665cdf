// A recording the player made, played through Plavex.dll into a real window
// to its end: the window shows the last picture (read back from a
// screenshot, saved for a person to look at) and the end is reported once.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "file_session.h"
#include "platform/file.h"
#include "test_support.h"
#include "window_shots.h"

namespace {

constexpr int kWidth = 176, kHeight = 144;

TEST(FileWindow, RecordingPlaysIntoTheWindowToItsEnd) {
    const std::string dir = qxtest::ScratchDir();
    const std::string recording = plat::JoinPath(dir, "recorded.avi");
    qxtest::RecordLiveStream(qxtest::BinaryPath("tests/plavex/fixtures/live_baseline.264"),
                             recording, QX_PLAYER_RECORD_AVI);
    ASSERT_TRUE(plat::FileExists(recording));
    HWND window = qxtest::MakeTestWindow(L"QxFileTest", 60, 60, kWidth, kHeight);
    qxtest::FileSession s;
    ASSERT_EQ(QX_PLAYER_SetDrawWnd(s.Handle(), window), 0);
    const QX_PLAYER_DisplayAttr gdi = {4, 0, 0, 0, 0};
    ASSERT_EQ(QX_PLAYER_SetMediaAttr(s.Handle(), QX_PLAYER_ATTR_DISPLAY, &gdi), 0);
    ASSERT_EQ(QX_PLAYER_OpenFile(s.Handle(), recording.c_str()), 0);
    ASSERT_EQ(QX_PLAYER_Play(s.Handle()), 0);
    bool ended = false;
    for (int i = 0; i < 1500 && !ended; ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        qxtest::Pump();
        ended = s.WaitState(QX_PLAYER_STATE_FILE_STOPPED, 1, 0);
    }
    ASSERT_TRUE(ended);
    const std::vector<uint8_t> last = s.LastPicture();
    ASSERT_EQ(last.size(), size_t(kWidth * kHeight * 3 / 2));
    double error = 1e9;
    for (int i = 0; i < 100 && error >= 0.5; ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        qxtest::Pump();
        const std::vector<uint8_t> shot = qxtest::ClientScreenshot(window, kWidth, kHeight);
        qxtest::SaveShotPpm(dir + "/file_window.ppm", shot, kWidth, kHeight);
        error = qxtest::MeanShotError(shot, last, kWidth, kHeight);
    }
    RecordProperty("meanError", std::to_string(error));
    EXPECT_LT(error, 0.5);
    ASSERT_EQ(QX_PLAYER_CloseFile(s.Handle()), 0);
    EXPECT_EQ(s.States(), (std::vector<int>{2, 3, 4, 0}));
    DestroyWindow(window);
}

}  // namespace
