// Plavista's window over the real player library: files made by ffmpeg
// (x264 inside) play, pause, seek, change speed and go full screen; the window's
// screenshots and a snapshot of the picture land in the build tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "gui_support.h"
#include "language.h"
#include "plavista/resource.h"
#include "player_api.h"
#include "player_dlg.h"
#include "snapshot_dlg.h"
#include "test_support.h"
#include "winframe/app.h"
#include "winframe/gdi.h"

namespace plavista {
namespace {

class PlayEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new std::string(qxtest::ScratchDir() + "\\plavista_e2e\\");
        ::CreateDirectoryA(home_->c_str(), nullptr);
        SetLanguageHome(*home_);
        player_ = new DllPlayer;
        dialog_ = new CPlayerDlg(*player_);
        dialog_->CreateModeless(nullptr);
        dialog_->Move(20, 20, 640, 520);
    }
    static void TearDownTestSuite() {
        delete dialog_;
        delete player_;
        delete home_;
    }
    static int State() {
        int s = 0;
        player_->GetState(dialog_->PlayerHandle(), QX_PLAYER_STATE_TYPE_PLAYER, &s);
        return s;
    }
    static int Position() {
        int percent = 0;
        player_->GetPlayPos(dialog_->PlayerHandle(), &percent);
        return percent;
    }
    static std::string* home_;
    static DllPlayer* player_;
    static CPlayerDlg* dialog_;
};

std::string* PlayEndToEnd::home_ = nullptr;
DllPlayer* PlayEndToEnd::player_ = nullptr;
CPlayerDlg* PlayEndToEnd::dialog_ = nullptr;

// Each file is opened with the window's own sequence and played; the window
// mirrors the library's states; full screen comes and goes while it plays.
class PlayFiles : public PlayEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayFiles, OpensPlaysAndGoesFullScreen) {
    const std::string name = GetParam();
    dialog_->OpenMediaFile(WindowsPath(PLAVISTA_FIXTURES "/" + name));
    ASSERT_TRUE(PumpUntil([] { return State() == 3; }));
    EXPECT_EQ(dialog_->FilePath(), "");  // opened by call, not by the Open command
    EXPECT_TRUE(PumpUntil([] { return State() != 3 || dialog_->PositionTimerRunning(); }));
    dialog_->ToggleFullScreen();
    EXPECT_TRUE(dialog_->IsFullScreen());
    dialog_->ToggleFullScreen();
    EXPECT_FALSE(dialog_->IsFullScreen());
    wf::PumpPending();
    std::string shot = "plavista_";
    shot.append(name, name.size() - 3, 3).append(".bmp");
    SaveScreenshot(*dialog_, shot);
    dialog_->Send(WM_COMMAND, IDC_STOP);
    EXPECT_TRUE(PumpUntil([] { return State() == 0; }));
    EXPECT_FALSE(dialog_->PositionTimerRunning());
}

// While a file plays, its pictures fill the video area and a snapshot is
// saved as JPEG. The video area's screenshot and the JPEG land beside the
// screenshots as <clip>_<container>_screen.bmp and _snapshot.jpg, where the
// build machine compares them with ffmpeg's pictures of the same file.
TEST_P(PlayFiles, ShowsItsPicturesAndSavesOneAsJpeg) {
    const std::string name = GetParam();
    const std::string stem = "clip_" + name.substr(name.size() - 3);
    TestPrompts prompts;
    std::string saved;
    prompts.onDialog = [&](wf::Dialog& d) {
        auto* preview = dynamic_cast<CSnapshotDlg*>(&d);
        ASSERT_NE(preview, nullptr);
        preview->Send(WM_COMMAND, IDC_SNAP_SAVE);
        saved = preview->LastSavePath();
    };
    wf::SetPrompts(&prompts);
    const std::string shots = WindowsPath(PLAVISTA_SHOTS "/");
    ASSERT_EQ(dialog_->SetCaptureDir(shots.c_str()), 0);
    dialog_->OpenMediaFile(WindowsPath(PLAVISTA_FIXTURES "/" + name));
    EXPECT_TRUE(PumpUntil([] { return State() == 3 && Position() >= 5; }))
        << "state " << State() << ", at " << Position() << " %";
    SaveScreenshot(::GetDlgItem(*dialog_, IDC_VIDEO), stem + "_screen.bmp");
    dialog_->Send(WM_COMMAND, IDC_SNAPSHOT);
    wf::PumpPending();
    wf::SetPrompts(nullptr);
    EXPECT_TRUE(prompts.boxes.empty());
    ASSERT_FALSE(saved.empty()) << "no snapshot saved";
    EXPECT_TRUE(::MoveFileExA(saved.c_str(), (shots + stem + "_snapshot.jpg").c_str(),
                              MOVEFILE_REPLACE_EXISTING));
    dialog_->Send(WM_COMMAND, IDC_STOP);
    EXPECT_TRUE(PumpUntil([] { return State() == 0; }));
}

// On the real library: Fast and Slow change the speed the window shows, a
// drop of the position thumb seeks, Play pauses and holds the position and
// plays on from it.
TEST_P(PlayFiles, ChangesSpeedSeeksAndPauses) {
    dialog_->OpenMediaFile(WindowsPath(PLAVISTA_FIXTURES "/" + std::string(GetParam())));
    ASSERT_TRUE(PumpUntil([] { return State() == 3; }));
    dialog_->Send(WM_COMMAND, IDC_FAST);
    EXPECT_EQ(dialog_->SpeedLevel(), 1);
    dialog_->Send(WM_COMMAND, IDC_SLOW);
    EXPECT_EQ(dialog_->SpeedLevel(), 0);

    dialog_->Send(WM_SLIDER_MOVING, IDC_POSITION, 0);
    dialog_->PositionSlider().SetPos(60);
    dialog_->Send(WM_SLIDER_MOVED, IDC_POSITION, 60);
    EXPECT_TRUE(PumpUntil([] { return Position() >= 60; })) << Position() << " %";

    dialog_->Send(WM_COMMAND, IDC_PLAY);
    ASSERT_TRUE(PumpUntil([] { return State() == 2; })) << "state " << State();
    const int held = Position();
    const DWORD start = ::GetTickCount();
    PumpUntil([start] { return ::GetTickCount() - start > 300; });
    EXPECT_EQ(Position(), held);
    dialog_->Send(WM_COMMAND, IDC_PLAY);
    EXPECT_TRUE(PumpUntil([held] { return State() == 3 && Position() > held; }))
        << "state " << State() << ", at " << Position() << " %";
    dialog_->Send(WM_COMMAND, IDC_STOP);
    EXPECT_TRUE(PumpUntil([] { return State() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Files, PlayFiles, ::testing::Values("clip.avi", "clip.mp4"));

}  // namespace
}  // namespace plavista
