// The player window driven by messages against a recording stand-in of the
// player library. One window serves the cases (a top-level window costs the
// display a wait each time it goes); each case starts from an idle player.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h must come first.
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <functional>

#include "gui_support.h"
#include "language.h"
#include "plavista/resource.h"
#include "player_dlg.h"
#include "recording_player.h"
#include "test_support.h"
#include "videoarea/pane_messages.h"
#include "winframe/app.h"
#include "winframe/prompts.h"

namespace plavista {
namespace {

// Text longer than 299 characters is cut short.
std::string ItemText(HWND dialog, UINT id) {
    char text[300] = {};
    ::GetDlgItemTextA(dialog, static_cast<int>(id), text, sizeof text);
    return text;
}

// A drop of these paths, as the shell hands it to a window.
HDROP MakeDrop(const std::vector<std::string>& paths) {
    // The layout is the DROPFILES header, then each path with its NUL, then one more NUL that ends
    // the list; the +1 counts that one. GHND zero-fills the block, so the header's other fields
    // are 0 and the paths are read as ANSI. For {"C:\a"}, bytes = sizeof(DROPFILES) + 5 + 1.
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& p : paths) bytes += p.size() + 1;
    HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // pFiles is the offset from the start of the block to the first path.
    drop->pFiles = sizeof(DROPFILES);
    char* out = reinterpret_cast<char*>(drop + 1);
    for (const std::string& p : paths) {
        std::memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// The window, the recording player and the prompts are built once for all cases. The prompts are
// installed before the window is created. At teardown the window goes before the prompts and the
// player it refers to.
class PlayerWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new std::string(qxtest::ScratchDir() + "\\plavista_home\\");
        ::CreateDirectoryA(home_->c_str(), nullptr);
        SetLanguageHome(*home_);
        player_ = new RecordingPlayer;
        player_->snapshot = TestBmp(64, 48);
        prompts_ = new TestPrompts;
        wf::SetPrompts(prompts_);
        dialog_ = new CPlayerDlg(*player_);
        dialog_->CreateModeless(nullptr);
    }
    static void TearDownTestSuite() {
        delete dialog_;
        wf::SetPrompts(nullptr);
        delete prompts_;
        delete player_;
        delete home_;
    }
    // Order matters here. Leaving full screen and stopping without an end report put the window at
    // idle, and the pump handles what Stop posted. Only then are the script, the recording and the
    // boxes reset.
    void SetUp() override {
        ASSERT_NE(dialog_->Handle(), nullptr);
        CPlayerDlg& d = *dialog_;
        if (d.IsFullScreen()) d.ToggleFullScreen();
        player_->endOfFileOnStop = false;
        d.Send(WM_COMMAND, IDC_STOP);
        wf::PumpPending();
        ResetScript();
        player_->Clear();
        prompts_->boxes.clear();
        while (d.SpeedLevel() > 0) d.Send(WM_COMMAND, IDC_SLOW);
        player_->Clear();
    }
    // The player is returned so a case can adjust the reset script in one expression.
    static RecordingPlayer& ResetScript() {
        player_->openResult = player_->slowResult = player_->fastResult = 0;
        player_->position = 0;
        player_->seekable = 1;
        player_->durationSeconds = 0;
        return *player_;
    }
    // Pumping after the call lets the follow-up messages the window posts run before the case
    // checks anything.
    void Open(const std::string& path) {
        dialog_->OpenMediaFile(path);
        wf::PumpPending();
    }
    void Command(UINT id) {
        dialog_->Send(WM_COMMAND, id);
        wf::PumpPending();
    }

    static std::string* home_;
    static RecordingPlayer* player_;
    static TestPrompts* prompts_;
    static CPlayerDlg* dialog_;
};

std::string* PlayerWindowTest::home_ = nullptr;
RecordingPlayer* PlayerWindowTest::player_ = nullptr;
TestPrompts* PlayerWindowTest::prompts_ = nullptr;
CPlayerDlg* PlayerWindowTest::dialog_ = nullptr;

TEST_F(PlayerWindowTest, OpeningARawStreamMakesTheExactCalls) {
    // 10*1024+5 = 10245. The right label shows 10, the whole number of 1024s, so the leftover 5 is
    // dropped.
    player_->durationSeconds = 10 * 1024 + 5;
    Open("C:\\clips\\clip.264");
    // The exact order of calls is checked: watermark key, media attributes, draw window, open,
    // file attributes, then play.
    const std::vector<std::string> expected = {"SetWatermarkKey(0,)",
                                               "GetMediaAttr(0)",
                                               "SetMediaAttr(0)",
                                               "SetDrawWnd",
                                               "OpenFile(C:\\clips\\clip.264)",
                                               "GetFileAttr",
                                               "Play"};
    EXPECT_EQ(player_->Calls(), expected);
    EXPECT_EQ(player_->lastVideo.Type, QX_PLAYER_VIDEO_H264);
    EXPECT_EQ(player_->lastVideo.Width, 2048);
    EXPECT_EQ(player_->lastVideo.Height, 1280);
    EXPECT_EQ(player_->lastVideo.BitRate, 5120000);
    EXPECT_EQ(player_->lastVideo.FrameRate, 30);
    EXPECT_EQ(ItemText(*dialog_, IDC_TIME_LEFT), "KBytes: 0 ");
    EXPECT_EQ(ItemText(*dialog_, IDC_TIME_RIGHT), "10");
    EXPECT_EQ(ItemText(*dialog_, IDC_TITLE), "C:\\clips\\clip.264");
    EXPECT_TRUE(dialog_->PositionTimerRunning());
}

TEST_F(PlayerWindowTest, AnAviNamedLikeAStreamKeepsItsType) {
    Open("C:\\clips\\clip.H264.avi");
    // "H264" in the name does not matter; the .avi ending keeps type 2, and the time label uses
    // the hh:mm:ss form.
    EXPECT_EQ(player_->lastVideo.Type, 2);
    EXPECT_EQ(ItemText(*dialog_, IDC_TIME_LEFT), "00:00:00");
}

TEST_F(PlayerWindowTest, AFileThatCannotBeOpenedShowsTwoBoxesAndStaysIdle) {
    player_->openResult = QX_PLAYER_ERR_OPEN_FILE;
    Open("C:\\missing.avi");
    // Both boxes appear in this order, with their texts exactly as shown, including the "\r\n".
    const std::vector<std::string> boxes = {"Info:Cann't Open File.\r\n",
                                            "Info:Open file Failed.\r\n"};
    EXPECT_EQ(prompts_->boxes, boxes);
    EXPECT_EQ(player_->Count("Play"), 0);
    // The position slider is disabled, meaning the window stayed idle.
    EXPECT_FALSE(::IsWindowEnabled(dialog_->PositionSlider()));
}

TEST_F(PlayerWindowTest, SpeedLabelsAndPlayBringsNormalSpeedBack) {
    Open("C:\\clip.avi");
    // Four Fast presses stop at level 3, which shows as 8X. Play from pause then sends Slow three
    // times to get back to level 0, and the label goes blank.
    for (int i = 0; i < 4; ++i) Command(IDC_FAST);
    EXPECT_EQ(dialog_->SpeedLevel(), 3);
    EXPECT_EQ(ItemText(*dialog_, IDC_SPEED), "8X");
    Command(IDC_PLAY);  // pause
    EXPECT_EQ(player_->state, 2);
    player_->Clear();
    Command(IDC_PLAY);
    EXPECT_EQ(player_->Count("Slow"), 3);
    EXPECT_EQ(dialog_->SpeedLevel(), 0);
    EXPECT_EQ(ItemText(*dialog_, IDC_SPEED), " ");
}

TEST_F(PlayerWindowTest, TheSlowWalkEndsAtTheFirstRefusal) {
    Open("C:\\clip.avi");
    Command(IDC_FAST);
    Command(IDC_FAST);
    Command(IDC_PLAY);  // pause
    // The first Slow is refused, so the walk ends after one call and the level stays at 2.
    player_->slowResult = QX_PLAYER_ERR_STATE;
    player_->Clear();
    Command(IDC_PLAY);
    EXPECT_EQ(player_->Count("Slow"), 1);
    EXPECT_EQ(dialog_->SpeedLevel(), 2);
}

TEST_F(PlayerWindowTest, PlayAfterTheEndOpensAgainButNotAfterStop) {
    // chosen answers only this Open and is cleared, so later file dialogs cancel.
    prompts_->chosen = "C:\\again.avi";
    Command(IDC_OPEN);
    prompts_->chosen.clear();
    EXPECT_EQ(player_->state, 3);
    // Report(4) ends the file on its own. The timer stops, and Play reopens the path chosen
    // through Open. After an explicit Stop, Play sends no calls at all.
    player_->Report(4);  // the file ended by itself
    wf::PumpPending();
    EXPECT_FALSE(dialog_->PositionTimerRunning());
    EXPECT_EQ(ItemText(*dialog_, IDC_SPEED), " ");
    player_->Clear();
    Command(IDC_PLAY);
    EXPECT_EQ(player_->Count("OpenFile(C:\\again.avi)"), 1);
    EXPECT_EQ(player_->state, 3);
    Command(IDC_STOP);
    player_->Clear();
    Command(IDC_PLAY);
    EXPECT_TRUE(player_->Calls().empty());
}

TEST_F(PlayerWindowTest, AnEndReportedDuringStopDoesNotBlockTheWindow) {
    Open("C:\\clip.avi");
    player_->endOfFileOnStop = true;
    Command(IDC_STOP);
    EXPECT_TRUE(player_->reporterJoined);
    EXPECT_TRUE(PumpUntil([] { return !::IsWindowEnabled(dialog_->PositionSlider()); }));
    EXPECT_FALSE(dialog_->PositionTimerRunning());
}

TEST_F(PlayerWindowTest, ThePositionPollReachesTheSliderThroughTheQueue) {
    Open("C:\\clip.avi");
    player_->position = 42;
    // The poll reaches the slider through posted messages, so only pumping shows the new position.
    EXPECT_TRUE(PumpUntil([] { return dialog_->PositionSlider().GetPos() == 42; }));
    // While the thumb is dragged the poll keeps off it.
    dialog_->Send(WM_SLIDER_MOVING, IDC_POSITION, 0);
    dialog_->PositionSlider().SetPos(80);
    player_->position = 10;
    const DWORD start = ::GetTickCount();
    // About 300 ms of pumping gives the poll several chances to move the thumb, yet it must stay
    // at 80.
    PumpUntil([start] { return ::GetTickCount() - start > 300; });
    EXPECT_EQ(dialog_->PositionSlider().GetPos(), 80);
    dialog_->Send(WM_SLIDER_MOVED, IDC_POSITION, 80);
    // The drop seeks exactly once, to the thumb's value.
    EXPECT_EQ(player_->Count("SetPlayPos(80)"), 1);
}

TEST_F(PlayerWindowTest, AFileThatCannotSeekIgnoresTheDrop) {
    player_->seekable = 0;
    Open("C:\\clip.avi");
    dialog_->Send(WM_SLIDER_MOVING, IDC_POSITION, 0);
    dialog_->PositionSlider().SetPos(30);
    dialog_->Send(WM_SLIDER_MOVED, IDC_POSITION, 30);
    EXPECT_EQ(player_->Count("SetPlayPos"), 0);
}

TEST_F(PlayerWindowTest, VolumeFiftySendsHalfOfTheRange) {
    // Position 50 is recorded as 32767 for each of the two channel values.
    dialog_->VolumeSlider().SetPos(50);
    dialog_->Send(WM_SLIDER_MOVED, IDC_VOLUME, 50);
    EXPECT_EQ(player_->Count("SetVolume(0,32767,32767)"), 1);
    Command(IDC_MUTE);
    EXPECT_TRUE(dialog_->IsMuted());
    Command(IDC_MUTE);
    EXPECT_EQ(player_->Count("SetMute(0,0)"), 1);
}

TEST_F(PlayerWindowTest, KeysAreKnownByMessageAndCode) {
    dialog_->ToggleFullScreen();
    ASSERT_TRUE(dialog_->IsFullScreen());
    // A mouse message whose wParam happens to be 27 is no Escape key.
    MSG mouse{*dialog_, WM_LBUTTONDOWN, 27, 0, 0, {}};
    EXPECT_FALSE(dialog_->PreTranslateMessage(&mouse));
    EXPECT_TRUE(dialog_->IsFullScreen());
    MSG mouseReturn{*dialog_, WM_MOUSEMOVE, 13, 0, 0, {}};
    EXPECT_FALSE(dialog_->PreTranslateMessage(&mouseReturn));
    MSG escape{*dialog_, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(dialog_->PreTranslateMessage(&escape));
    EXPECT_FALSE(dialog_->IsFullScreen());
    MSG enter{*dialog_, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // Return is swallowed, and the window stays open.
    EXPECT_TRUE(dialog_->PreTranslateMessage(&enter));
    EXPECT_NE(dialog_->Handle(), nullptr);
}

TEST_F(PlayerWindowTest, FullScreenFromTheMenuAndThePicture) {
    HWND area = dialog_->Item(IDC_VIDEO_AREA);
    ::SendMessageA(area, WM_COMMAND, ID_MENU_FULLSCREEN, 0);
    EXPECT_TRUE(dialog_->IsFullScreen());
    EXPECT_FALSE(::IsWindowVisible(dialog_->Buttons(IDC_PLAY)));
    ::SendMessageA(area, videoarea::WM_PANE_DBLCLK, 0, 0);
    EXPECT_FALSE(dialog_->IsFullScreen());
    EXPECT_TRUE(::IsWindowVisible(dialog_->Buttons(IDC_PLAY)));
}

TEST_F(PlayerWindowTest, SnapshotsOnlyWhilePlaying) {
    // Before anything is open, Snapshot asks the player for nothing.
    Command(IDC_SNAPSHOT);
    EXPECT_EQ(player_->Count("SnapBMP"), 0);
    Open("C:\\clip.avi");
    Command(IDC_SNAPSHOT);
    EXPECT_EQ(player_->Count("SnapBMP"), 1);
    EXPECT_EQ(dialog_->LastSnapshot().size(), player_->snapshot.size());
}

TEST_F(PlayerWindowTest, DropsOnThePictureOpenTheLastFittingFile) {
    HWND pane = nullptr;
    ASSERT_EQ(dialog_->Panes().GetPaneWindow(0, &pane), 0);
    // The 300-character path is skipped. Of the paths left, the last one (second.avi) is opened
    // and first.avi never is.
    const std::string tooLong = "C:\\" + std::string(300, 'x') + ".avi";
    HDROP drop = MakeDrop({"C:\\first.avi", "C:\\second.avi", tooLong});
    ::SendMessageA(pane, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    wf::PumpPending();
    EXPECT_EQ(dialog_->FilePath(), "C:\\second.avi");
    EXPECT_EQ(player_->Count("OpenFile(C:\\second.avi)"), 1);
    EXPECT_EQ(player_->Count("OpenFile(C:\\first.avi)"), 0);
    // The handle being invalid shows the window finished with and freed the drop.
    EXPECT_EQ(::GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE));  // finished
}

TEST_F(PlayerWindowTest, WatermarkLogPathsThatDoNotFitAreNotHandedOn) {
    dialog_->SetWatermarkSettings(1, 1, 1, "12345678");
    Open("C:\\clips\\cam.1.avi");
    EXPECT_EQ(player_->Count("SetWatermarkKey(1,12345678)"), 1);
    EXPECT_EQ(player_->Count("EnableWatermarkOSD(1)"), 1);
    // The log path is the default folder plus the file name up to its first dot: "cam.1.avi" gives
    // "cam_watermark.txt".
    EXPECT_EQ(player_->Count("EnableWatermarkLOG(1,D:\\\\cam_watermark.txt)"), 1);
    // A 250-character folder is accepted, but the log path it would make does not fit, so logging
    // is not handed on. A 260-character folder is refused with -1.
    ASSERT_EQ(dialog_->SetWatermarkDir(std::string(250, 'w').c_str()), 0);
    player_->Clear();
    Open("C:\\clips\\camera.avi");
    EXPECT_EQ(player_->Count("EnableWatermarkLOG"), 0);
    EXPECT_EQ(dialog_->SetWatermarkDir(std::string(260, 'w').c_str()), -1);
    // Restores the default folder and disabled watermarks for the cases that follow.
    dialog_->SetWatermarkDir("D:\\");
    dialog_->SetWatermarkSettings(0, 0, 0, "");
    int enable = 1, osd = 0, log = 0;
    std::string key;
    dialog_->GetWatermarkSettings(&enable, &osd, &log, &key);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(osd, 0);  // untouched while disabled
}

TEST_F(PlayerWindowTest, ContextMenuHoldsTheFourCommandsInTheCurrentLanguage) {
    HMENU menu = nullptr;
    // A fresh menu is created and returned with four items. A null pointer is also accepted.
    dialog_->AppendContextMenuItems(&menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(::GetMenuItemCount(menu), 4);
    char text[64] = {};
    ::GetMenuStringA(menu, ID_MENU_FULLSCREEN, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "FullScreen");
    ::DestroyMenu(menu);
    dialog_->AppendContextMenuItems(nullptr);
}

TEST_F(PlayerWindowTest, ResizingSetsTheOutlineOnceForTheNewSize) {
    // The outline's box matches the new 500x400 size. Play sits 35 pixels left of the middle:
    // 500/2 - 35 = 215.
    dialog_->Move(10, 10, 500, 400);
    wf::Region outline(::CreateRectRgn(0, 0, 0, 0));
    ASSERT_EQ(::GetWindowRgn(*dialog_, outline), COMPLEXREGION);
    RECT box{};
    ::GetRgnBox(outline, &box);
    EXPECT_EQ(box.right, 500);
    EXPECT_EQ(box.bottom, 400);
    const RECT play = dialog_->Buttons(IDC_PLAY).WindowRect();
    const RECT frame = dialog_->WindowRect();
    EXPECT_EQ(play.left - frame.left, 250 - 35);
}

}  // namespace
}  // namespace plavista
