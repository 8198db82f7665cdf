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

// Opens and plays the file in the given surface mode with the window's
// messages served until its end is reported (bounded).
bool PlayToItsEnd(qxtest::FileSession& s, HWND window, int mode, const std::string& path) {
    const QX_PLAYER_DisplayAttr display = {mode, 0, 0, 0, 0};
    if (QX_PLAYER_SetDrawWnd(s.Handle(), window) != 0 ||
        QX_PLAYER_SetMediaAttr(s.Handle(), QX_PLAYER_ATTR_DISPLAY, &display) != 0 ||
        QX_PLAYER_OpenFile(s.Handle(), path.c_str()) != 0 || QX_PLAYER_Play(s.Handle()) != 0) {
        return false;
    }
    for (int i = 0; i < 1500; ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        qxtest::Pump();
        if (s.WaitState(QX_PLAYER_STATE_FILE_STOPPED, 1, 0)) return true;
    }
    return false;
}

// The window system shows drawings in its own time: looks again until the
// window's mean error against the picture is below the limit (bounded),
// saving the last look for a person.
double ShownError(HWND window, const std::vector<uint8_t>& picture, double limit,
                  const std::string& shotPath) {
    double error = 1e9;
    for (int i = 0; i < 100 && error >= limit; ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        qxtest::Pump();
        const std::vector<uint8_t> shot = qxtest::ClientScreenshot(window, kWidth, kHeight);
        qxtest::SaveShotPpm(shotPath, shot, kWidth, kHeight);
        error = qxtest::MeanShotError(shot, picture, kWidth, kHeight);
    }
    return error;
}

TEST(FileWindow, RecordingPlaysIntoTheWindowToItsEnd) {
    const std::string dir = qxtest::ScratchDir();
    const std::string recording = plat::JoinPath(dir, "recorded.avi");
    qxtest::RecordLiveStream(qxtest::BinaryPath("tests/plavex/fixtures/live_baseline.264"),
                             recording, QX_PLAYER_RECORD_AVI);
    ASSERT_TRUE(plat::FileExists(recording));
    HWND window = qxtest::MakeTestWindow(L"QxFileTest", 60, 60, kWidth, kHeight);
    qxtest::FileSession s;
    ASSERT_TRUE(PlayToItsEnd(s, window, 4, recording));
    const std::vector<uint8_t> last = s.LastPicture();
    ASSERT_EQ(last.size(), size_t(kWidth * kHeight * 3 / 2));
    const double error = ShownError(window, last, 0.5, dir + "/file_window.ppm");
    RecordProperty("meanError", std::to_string(error));
    EXPECT_LT(error, 0.5);
    ASSERT_EQ(QX_PLAYER_CloseFile(s.Handle()), 0);
    EXPECT_EQ(s.States(), (std::vector<int>{2, 3, 4, 0}));
    DestroyWindow(window);
}

// A raw stream played through Plavex.dll into a child window of a
// top-level window that leaves its children out of its drawing, as the
// control's panes and the stand-alone player's video area are: after the
// end the child shows the last picture, in every surface mode.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

class FileChildWindow : public ::testing::TestWithParam<int> {};

TEST_P(FileChildWindow, ChildShowsTheLastPicture) {
    const int mode = GetParam();
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = L"QxFileChildFrame";
    RegisterClassW(&wc);
    HWND frame = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"frame",
                                 WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 60, 60, kWidth + 40,
                                 kHeight + 40, nullptr, nullptr, wc.hInstance, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 20, 20, kWidth, kHeight,
                                 frame, nullptr, wc.hInstance, nullptr);
    qxtest::Pump();
    qxtest::FileSession s;
    ASSERT_TRUE(
        PlayToItsEnd(s, child, mode, qxtest::BinaryPath("tests/plavex/fixtures/sizes_qcif.264")));
    EXPECT_EQ(s.Pictures(), 10);
    const std::vector<uint8_t> last = s.LastPicture();
    ASSERT_EQ(last.size(), size_t(kWidth * kHeight * 3 / 2));
    // YUV surfaces reach the screen through the window system's conversion
    // (its range differs from the player's); the pane's own grey is ~125 off.
    const double limit = mode == 1 ? 20.0 : 0.5;
    const double error = ShownError(child, last, limit, qxtest::ScratchDir() + "/file_child.ppm");
    RecordProperty("meanError", std::to_string(error));
    EXPECT_LT(error, limit);
    ASSERT_EQ(QX_PLAYER_CloseFile(s.Handle()), 0);
    DestroyWindow(frame);
}

// Surface modes 1 (YUY2), 3 (RGB) and 4 (GDI).
INSTANTIATE_TEST_SUITE_P(Modes, FileChildWindow, ::testing::Values(1, 3, 4));

}  // namespace
