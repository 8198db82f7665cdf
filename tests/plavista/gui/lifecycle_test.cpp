// The player window's shut-down order and the language files on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "language.h"
#include "player_dlg.h"
#include "recording_player.h"
#include "test_support.h"
#include "winframe/app.h"

namespace plavista {
namespace {

// Any readable attributes count, so folders and files both pass.
bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Clears what an earlier run could have left: the three ini files, the Language folder, and a
// plain file called Language. The files go first because RemoveDirectoryA only removes an empty
// folder.
std::string FreshHome(const char* name) {
    const std::string home = qxtest::ScratchDir() + "\\" + name + "\\";
    ::CreateDirectoryA(home.c_str(), nullptr);
    const std::string folder = home + "Language\\";
    for (const char* f : {"Multi_eng.ini", "Multi_ch.ini", "user.ini"})
        ::DeleteFileA((folder + f).c_str());
    ::RemoveDirectoryA(folder.c_str());
    ::DeleteFileA((home + "Language").c_str());
    return home;
}

TEST(PlayerShutdown, ThePollEndsBeforeThePlayerIsReleased) {
    SetLanguageHome(FreshHome("plavista_shutdown"));
    RecordingPlayer player;
    {
        CPlayerDlg dialog(player);
        ASSERT_TRUE(dialog.CreateModeless(nullptr));
        dialog.OpenMediaFile("C:\\clip.avi");
        wf::PumpPending();
        ASSERT_TRUE(dialog.PositionTimerRunning());
        // Clearing the recording here makes the calls read below start with the shutdown's own.
        player.Clear();
        // The dialog is destroyed and leaves scope before the recorded calls are read.
        dialog.DestroyWindow();
    }
    const auto calls = player.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Stop");
    EXPECT_EQ(calls.back(), "Uninitialize");
    // Polls that were due when the player went would show here.
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 300) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, 0);
    // The wait gives any pending position timer a chance to fire after the player was
    // uninitialized.
    EXPECT_FALSE(player.polledAfterRelease);
}

TEST(LanguageFiles, FirstStartWritesBothFilesAndCleansOnlyThose) {
    const std::string home = FreshHome("plavista_lang_first");
    SetLanguageHome(home);
    // With an empty name the English texts are loaded, and unknown keys give "Not found".
    LoadLanguage("");
    EXPECT_TRUE(Exists(home + "Language\\Multi_eng.ini"));
    EXPECT_TRUE(Exists(home + "Language\\Multi_ch.ini"));
    EXPECT_EQ(GetLangText("IDS_TIP_PLAY"), "Play");
    EXPECT_EQ(GetLangText("IDS_NO_SUCH_KEY"), "Not found");
    // Switching language reads the Chinese file written by the first load.
    LoadLanguage("chinese");
    EXPECT_EQ(GetLangText("IDS_TIP_PLAY"), "\xB2\xA5\xB7\xC5");
    // A file of the user's stays, and so does the folder holding it.
    std::ofstream(home + "Language\\user.ini") << "[Setting]\r\nLanguage=klingon\r\n";
    // Only files this run wrote are deleted. The folder survives because user.ini still sits in
    // it.
    RemoveWrittenLanguageFiles();
    EXPECT_FALSE(Exists(home + "Language\\Multi_eng.ini"));
    EXPECT_TRUE(Exists(home + "Language\\user.ini"));
    // Puts English back for the cases that follow in the same process.
    LoadLanguage("english");
}

TEST(LanguageFiles, FilesOfAnotherRunAreNotDeleted) {
    const std::string home = FreshHome("plavista_lang_other");
    ::CreateDirectoryA((home + "Language").c_str(), nullptr);
    // Someone else's copy: this run finds it and writes nothing.
    std::ofstream(home + "Language\\Multi_eng.ini", std::ios::binary)
        << "[Setting]\r\nLanguage=english\r\n[String]\r\nIDS_TIP_PLAY=Go\r\n";
    SetLanguageHome(home);
    // The English file already exists, so this run neither writes nor later removes it. The
    // missing Chinese file shows nothing else was written either.
    LoadLanguage("english");
    EXPECT_EQ(GetLangText("IDS_TIP_PLAY"), "Go");
    RemoveWrittenLanguageFiles();
    EXPECT_TRUE(Exists(home + "Language\\Multi_eng.ini"));
    EXPECT_FALSE(Exists(home + "Language\\Multi_ch.ini"));
}

TEST(LanguageFiles, AnUnwritableFolderStillGivesTheBuiltInTexts) {
    const std::string home = FreshHome("plavista_lang_blocked");
    // A plain file named Language keeps the folder from being created, so even "chinese" falls
    // back to the built-in English texts.
    std::ofstream(home + "Language") << "a file where the folder should be";
    SetLanguageHome(home);
    LoadLanguage("chinese");
    EXPECT_EQ(GetLangText("IDS_TIP_PLAY"), "Play");
    EXPECT_EQ(GetLangText("IDS_MENU_FULLSCREEN"), "FullScreen");
    // An id with no resource behind it makes WriteResourceFile return false.
    EXPECT_FALSE(WriteResourceFile(12345, home + "x.ini"));  // no such resource
}

}  // namespace
}  // namespace plavista
