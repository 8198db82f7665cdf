// Files opened with the stand-alone player's call sequence (the video
// attributes set to the largest picture it expects before the open, the
// watermark key cleared, the position polled while playing): each plays to
// its real length, and opens and plays again after its end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "file_session.h"
#include "platform/file.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 20;
constexpr int kLongestRunMs = 20000;

#ifdef _WIN32
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

// The player's main window that leaves its children out of its drawing,
// and the video pane in it that the pictures go to; placed beyond the
// screen, so that it never lies over a window another test looks at.
class VideoPane {
public:
    VideoPane() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = L"QxSequenceFrame";
        RegisterClassW(&wc);
        frame_ =
            CreateWindowExW(0, wc.lpszClassName, L"player", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                            1400, 40, 240, 200, nullptr, nullptr, wc.hInstance, nullptr);
        pane_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                16, 16, 208, 168, frame_, nullptr, wc.hInstance, nullptr);
        Pump();
    }
    ~VideoPane() { DestroyWindow(frame_); }
    // The pictures drawn with GDI: the fastest way under Wine, and drawing
    // is not what this test is about (the window tests are).
    void Attach(QX_PLAYER_Handle h) const {
        QX_PLAYER_SetDrawWnd(h, pane_);
        const QX_PLAYER_DisplayAttr gdi = {4, 0, 0, 0, 0};
        QX_PLAYER_SetMediaAttr(h, QX_PLAYER_ATTR_DISPLAY, &gdi);
    }
    static void Pump() {
        MSG msg;
        for (int i = 0; i < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageW(&msg);
    }

private:
    HWND frame_ = nullptr, pane_ = nullptr;
};
#else
// Without a window system the pictures go nowhere.
class VideoPane {
public:
    void Attach(QX_PLAYER_Handle h) const { QX_PLAYER_SetDrawWnd(h, nullptr); }
    static void Pump() {}
};
#endif

// The calls the stand-alone player makes to open a file, in its order.
int OpenAsThePlayerDoes(QX_PLAYER_Handle h, const VideoPane& pane, const std::string& path,
                        bool raw) {
    QX_PLAYER_SetWatermarkKey(h, 0, "");
    QX_PLAYER_VideoAttr v{};
    QX_PLAYER_GetMediaAttr(h, QX_PLAYER_ATTR_VIDEO, &v);
    if (raw) v.Type = QX_PLAYER_VIDEO_H264;
    v.Height = 1280;
    v.Width = 2048;
    v.BitRate = 5120000;
    v.FrameRate = 30;
    QX_PLAYER_SetMediaAttr(h, QX_PLAYER_ATTR_VIDEO, &v);
    pane.Attach(h);
    const int r = QX_PLAYER_OpenFile(h, path.c_str());
    if (r != 0) return r;
    QX_PLAYER_FileAttr attr{};
    QX_PLAYER_GetFileAttr(h, &attr);
    return QX_PLAYER_Play(h);
}

// What one run showed: how long it took to its end, the pictures decoded and
// the positions polled (the highest below 100 tells that it advanced).
struct PlayedRun {
    bool ended = false;
    int64_t ms = 0;
    int pictures = 0;
    int highestInside = -1;
};

// picturesBefore: the count before the run's Play, which starts decoding
// ahead at once (a small file's first pictures are out before this starts).
PlayedRun PlayToEnd(qxtest::FileSession& s, int endsBefore, int picturesBefore) {
    PlayedRun run;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kLongestRunMs / kPollMs && !run.ended; ++i) {
        VideoPane::Pump();
        run.ended = s.WaitState(QX_PLAYER_STATE_FILE_STOPPED, endsBefore + 1, kPollMs);
        int percent = -1;
        if (!run.ended && QX_PLAYER_GetPlayPos(s.Handle(), &percent) == 0 && percent < 100 &&
            percent > run.highestInside) {
            run.highestInside = percent;
        }
    }
    run.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    run.pictures = s.Pictures() - picturesBefore;
    return run;
}

struct SequenceCase {
    const char* name;
    bool raw;
    int pictures;
    int shortestMs;  // well below the file's length at its own or the set rate
};

class FileOpenSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(FileOpenSequence, PlaysToItsLengthAndAgainAfterItsEnd) {
    const SequenceCase c = GetParam();
    const std::string path = qxtest::PlayerFixture(c.name);
    ASSERT_TRUE(plat::FileExists(path)) << path;
    VideoPane pane;
    qxtest::FileSession s;
    ASSERT_NE(s.Handle(), nullptr);
    int left = 0, right = 0;
    QX_PLAYER_GetVolume(s.Handle(), QX_PLAYER_SOUND_PLAYBACK, &left, &right);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round > 0) {
            ASSERT_EQ(QX_PLAYER_CloseFile(s.Handle()), 0);
        }
        const int picturesBefore = s.Pictures();
        ASSERT_EQ(OpenAsThePlayerDoes(s.Handle(), pane, path, c.raw), 0);
        const PlayedRun run = PlayToEnd(s, round, picturesBefore);
        ASSERT_TRUE(run.ended);
        EXPECT_GE(run.pictures, c.pictures);
        EXPECT_GE(run.ms, c.shortestMs);
        EXPECT_GT(run.highestInside, 0);
    }
    ASSERT_EQ(QX_PLAYER_CloseFile(s.Handle()), 0);
    EXPECT_EQ(s.States(), (std::vector<int>{2, 3, 4, 0, 2, 3, 4, 0}));
}

// 40 pictures: 1.6 s at the stream's 25 per second, 1.3 s at the 30 set.
// The raw stream is as x264 makes it by default, with three references.
INSTANTIATE_TEST_SUITE_P(Files, FileOpenSequence,
                         ::testing::Values(SequenceCase{"single_slice.264", true, 40, 800},
                                           SequenceCase{"file_alaw.avi", false, 40, 800}),
                         [](const auto& info) { return qxtest::CaseName(info.param.name); });

}  // namespace
