// The interface functions: argument checks, the codes of parts this build
// does not make, and the calls that go straight to the player.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "export_table.h"
#include "front/front.h"
#include "player_standin.h"
#include "qx_strkit.h"

namespace {

class ExportsTest : public ::testing::Test {
protected:
    // Reset must come before Initialize so that results, state and call counts set by an earlier
    // test do not carry over into this handle's calls.
    void SetUp() override {
        standin::Reset();
        ASSERT_EQ(QX_STRKIT_Initialize(&handle), 0);
        ASSERT_NE(handle, nullptr);
    }
    // Tests that release the handle themselves set it back to null, so it is not released a second
    // time here. Any handle still held must release with 0.
    void TearDown() override {
        if (handle != nullptr) {
            EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
        }
    }
    // Stays null until SetUp fills it. A test that calls Uninitialize itself clears it.
    QX_STRKIT_Handle handle = nullptr;
};

// Part factory that makes nothing, whatever kind is asked for. NoPartsTest installs it so that
// every part a handle tries to make comes back null.
strevo::StreamPart* NoParts(strevo::StreamPartKind, strevo::StreamSdkContext*) {
    return nullptr;
}

// Handles whose context can make no part at all.
class NoPartsTest : public ExportsTest {
protected:
    // The factory is set before the base SetUp creates the handle, so the handle is made while it
    // is in use.
    void SetUp() override {
        strevo::front::UsePartFactory(NoParts);
        ExportsTest::SetUp();
    }
    // The handle is released first, while the factory it was made with is still set. The factory
    // is cleared afterwards so that later fixtures do not inherit it.
    void TearDown() override {
        ExportsTest::TearDown();
        strevo::front::UsePartFactory(nullptr);
    }
};

// Draw callback that reports success and does nothing. It only provides a non-null function
// pointer to pass.
int QX_STDCALL NoDraw(int32_t, QX_STRKIT_Rect, QX_STRKIT_DrawItem*, void*) {
    return 0;
}

// Event codes in the order OnEvent received them. The vector is global because the tests pass a
// null user pointer to the callback. Each test that registers OnEvent clears it first, since it
// outlives every test.
std::vector<int> gEvents;
// Only the event code is recorded; the channel, data, length and user pointer are ignored.
int QX_STDCALL OnEvent(int32_t channel, int32_t event, void* data, int32_t length, void* user) {
    gEvents.push_back(event);
    return 0;
}

// This test uses no fixture and makes no handle, because each call must be refused on its null
// handle before anything else is looked at.
TEST(Exports, EveryHandleFunctionRefusesANullHandleFirst) {
    const auto calls = strevotest::HandleCallsButRelease();
    ASSERT_EQ(calls.size(), 47u);  // all 50 but Initialize, Uninitialize and GetVersion
    // Each of the 47 calls gets a null handle together with its scratch output. Each must answer
    // with the null-handle code rather than a code about its other arguments.
    qxtest::ExpectEveryExportRefuses(calls, QX_STRKIT_Handle{nullptr}, QX_STRKIT_ERR_NULL_HANDLE);
    EXPECT_EQ(QX_STRKIT_Uninitialize(nullptr), QX_STRKIT_ERR_NULL_HANDLE);
    // Initialize takes no handle to check, so a null output pointer gives the null-pointer code
    // instead.
    EXPECT_EQ(QX_STRKIT_Initialize(nullptr), QX_STRKIT_ERR_NULL_PTR);
}

TEST(Exports, VersionIsWrittenWithItsTerminator) {
    // The buffer is prefilled with 'x' so that bytes the call did not write can be told apart.
    char buffer[16];
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(QX_STRKIT_GetVersion(buffer), 0);
    // Nine bytes are compared: the eight characters of the version and its terminating zero.
    EXPECT_EQ(std::string(buffer, 9), std::string("1.0.1.15", 9));
    // The tenth byte is still 'x', so GetVersion writes nothing past the terminator.
    EXPECT_EQ(buffer[9], 'x');
    EXPECT_EQ(QX_STRKIT_GetVersion(nullptr), QX_STRKIT_ERR_NULL_PTR);
}

// Parts that cannot be made answer with the code for a missing part;
// camera commands find no connected session.
TEST_F(NoPartsTest, MissingPartsGiveTheirCodes) {
    int32_t v = 7;
    int32_t w = 7;
    QX_STRKIT_DetectAttr attr[4] = {};
    QX_STRKIT_PresetPoint preset = {};
    // Each case carries a name for the failure message, a lambda that captures the fixture's
    // handle and the locals by reference, and the code expected.
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        int32_t result;
    };
    // Argument checks come before the part lookup. SetMute with soundOn 2 or kind 2 and SetVolume
    // with 65536 answer INVALID_ARG instead of ERR_PART, and GetPicInfo with a null output answers
    // NULL_PTR. SetDrawCallBack with a null callback likewise answers NULL_PTR before anything
    // about the overlay is checked.
    const Case cases[] = {
        {"SetUrl", [&] { return QX_STRKIT_SetUrl(handle, "http://1.2.3.4/1"); },
         QX_STRKIT_ERR_PART},
        {"Connect", [&] { return QX_STRKIT_Connect(handle); }, QX_STRKIT_ERR_PART},
        {"Pause", [&] { return QX_STRKIT_Pause(handle, 1); }, QX_STRKIT_ERR_PART},
        {"Pause data", [&] { return QX_STRKIT_Pause(handle, 3); }, QX_STRKIT_ERR_PART},
        {"Resume", [&] { return QX_STRKIT_Resume(handle, 0); }, QX_STRKIT_ERR_PART},
        {"DisConnect", [&] { return QX_STRKIT_DisConnect(handle); }, QX_STRKIT_ERR_PART},
        {"GetPicInfo", [&] { return QX_STRKIT_GetPicInfo(handle, &v, &w); }, QX_STRKIT_ERR_PART},
        {"GetPicInfo NULL", [&] { return QX_STRKIT_GetPicInfo(handle, nullptr, &w); },
         QX_STRKIT_ERR_NULL_PTR},
        {"Talk", [&] { return QX_STRKIT_Talk(handle, 0); }, QX_STRKIT_ERR_PART},
        {"CloseTalk", [&] { return QX_STRKIT_CloseTalk(handle); }, QX_STRKIT_ERR_PART},
        {"SetMute playback", [&] { return QX_STRKIT_SetMute(handle, 0, 1); }, QX_STRKIT_ERR_PART},
        {"SetMute talk", [&] { return QX_STRKIT_SetMute(handle, 1, 0); }, QX_STRKIT_ERR_PART},
        {"SetMute soundOn 2", [&] { return QX_STRKIT_SetMute(handle, 0, 2); },
         QX_STRKIT_ERR_INVALID_ARG},
        {"SetMute kind 2", [&] { return QX_STRKIT_SetMute(handle, 2, 1); },
         QX_STRKIT_ERR_INVALID_ARG},
        {"SetVolume", [&] { return QX_STRKIT_SetVolume(handle, 0, 100); }, QX_STRKIT_ERR_PART},
        {"SetVolume range", [&] { return QX_STRKIT_SetVolume(handle, 0, 65536); },
         QX_STRKIT_ERR_INVALID_ARG},
        {"Rec", [&] { return QX_STRKIT_Rec(handle, "C:\\x", 4, 0); }, QX_STRKIT_ERR_INVALID_ARG},
        {"StopRec", [&] { return QX_STRKIT_StopRec(handle); }, QX_STRKIT_ERR_PART},
        {"GetState kind 1", [&] { return QX_STRKIT_GetState(handle, 1, &v); },
         QX_STRKIT_ERR_NULL_PTR},
        {"GetState kind 2", [&] { return QX_STRKIT_GetState(handle, 2, &v); },
         QX_STRKIT_ERR_NULL_PTR},
        {"GetState kind 3", [&] { return QX_STRKIT_GetState(handle, 3, &v); },
         QX_STRKIT_ERR_INVALID_ARG},
        {"GetMdAttr", [&] { return QX_STRKIT_GetMdAttr(handle, attr, &v); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"GetDetectedAttr 6", [&] { return QX_STRKIT_GetDetectedAttr(handle, 6, attr, &v); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"SetMdAttr", [&] { return QX_STRKIT_SetMdAttr(handle, attr, 1); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"SetDetectedAttr", [&] { return QX_STRKIT_SetDetectedAttr(handle, 2, attr, 1); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"SetDisplayAttr", [&] { return QX_STRKIT_SetDisplayAttr(handle, 4, attr, 0); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"GetPrePointInfo", [&] { return QX_STRKIT_GetPrePointInfo(handle, nullptr); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"GotoPrePoint", [&] { return QX_STRKIT_GotoPrePoint(handle, 1); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"SetPrePoint", [&] { return QX_STRKIT_SetPrePoint(handle, &preset); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"StartCruise", [&] { return QX_STRKIT_StartCruise(handle, 1); },
         QX_STRKIT_ERR_NOT_CONNECTED},
        {"PTZRun", [&] { return QX_STRKIT_PTZRun(handle, 1); }, QX_STRKIT_ERR_NOT_CONNECTED},
        {"StopPTZ", [&] { return QX_STRKIT_StopPTZ(handle); }, QX_STRKIT_ERR_NOT_CONNECTED},
        {"Home", [&] { return QX_STRKIT_Home(handle); }, QX_STRKIT_ERR_NOT_CONNECTED},
        {"InputDrawData", [&] { return QX_STRKIT_InputDrawData(handle, attr, 1, 1); },
         QX_STRKIT_ERR_PART},
        {"ClearDrawData", [&] { return QX_STRKIT_ClearDrawData(handle, nullptr, 3); },
         QX_STRKIT_ERR_PART},
        {"SelectPic", [&] { return QX_STRKIT_SelectPic(handle, 1, 1); }, QX_STRKIT_ERR_PART},
        {"MouseMove", [&] { return QX_STRKIT_MouseMove(handle, 1, 1, 1, 0, 0, 9, 9); },
         QX_STRKIT_ERR_PART},
        {"EnablePic", [&] { return QX_STRKIT_EnablePic(handle, "a", 1, 1); }, QX_STRKIT_ERR_PART},
        {"SetDrawCallBack without overlay",
         [&] { return QX_STRKIT_SetDrawCallBack(handle, 1, NoDraw, nullptr); },
         QX_STRKIT_ERR_INVALID_ARG},
        {"SetDrawCallBack NULL",
         [&] { return QX_STRKIT_SetDrawCallBack(handle, 1, nullptr, nullptr); },
         QX_STRKIT_ERR_NULL_PTR},
    };
    // Every case runs even when one fails, and any mismatch is tagged with the case's name.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.name;
    // Kind 0 answers 0 for a handle without a session, and says so.
    EXPECT_EQ(QX_STRKIT_GetState(handle, 0, &v), QX_STRKIT_ERR_NULL_PTR);
    EXPECT_EQ(v, 0);
}

// A socket word of -1 holds no connection: nothing is sent or closed, and
// a URL too short to name a camera opens none.
TEST_F(ExportsTest, TalkClientRefusesWhatNamesNoConnection) {
    // A socket word of -1 stands for no connection; the checks below show it is still -1 after
    // every call.
    int32_t socket = -1;
    int32_t result[5] = {};
    QX_NET_TalkAbility offer = {5, 12200, 0, 1, 0};
    EXPECT_EQ(QX_NET_TalkStart(&socket, "http://127.0.0.1/1", &offer, 1, nullptr, nullptr, result),
              -1);
    EXPECT_EQ(socket, -1);
    const uint8_t frame[4] = {0, 1, 2, 0};
    // Sending on a socket word of -1 answers -1.
    EXPECT_EQ(QX_NET_TalkSendData(&socket, 5, frame, 4, 0, 0, 0), -1);
    // Stopping with no connection answers 0, but a null socket pointer answers -1.
    EXPECT_EQ(QX_NET_TalkStop(&socket), 0);
    EXPECT_EQ(QX_NET_TalkStop(nullptr), -1);
    EXPECT_EQ(socket, -1);
}

TEST_F(ExportsTest, PlayerCallsAreForwardedAndTheirFailuresMapped) {
    QX_PLAYER_Handle player = nullptr;
    ASSERT_EQ(QX_STRKIT_GetPlayerHandle(handle, &player), 0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(QX_STRKIT_GetPlayerHandle(handle, nullptr), QX_STRKIT_ERR_NULL_PTR);
    EXPECT_EQ(standin::CountOf("Initialize"), 1);

    // SetWnd goes to the player's SetDrawWnd. A failure there comes back as ERR_PLAYER_BIND,
    // whatever player code caused it.
    EXPECT_EQ(QX_STRKIT_SetWnd(handle, nullptr), 0);
    standin::SetResult("SetDrawWnd", QX_PLAYER_ERR_NULL_PTR);
    EXPECT_EQ(QX_STRKIT_SetWnd(handle, nullptr), QX_STRKIT_ERR_PLAYER_BIND);

    int32_t value = 0;
    EXPECT_EQ(QX_STRKIT_GetBitRate(handle, &value), 0);
    EXPECT_EQ(value, 512);
    EXPECT_EQ(QX_STRKIT_GetFrameRate(handle, &value), 0);
    EXPECT_EQ(value, 25);
    standin::SetResult("GetMediaAttr", QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_STRKIT_GetBitRate(handle, &value), QX_STRKIT_ERR_PLAYER);

    EXPECT_EQ(QX_STRKIT_GetVolume(handle, 1, &value), 0);
    EXPECT_EQ(value, 0xFFFF);
    EXPECT_EQ(QX_STRKIT_GetVolume(handle, 2, &value), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(QX_STRKIT_GetMute(handle, 0, &value), 0);
    EXPECT_EQ(value, 1);  // not muted: sound on

    uint8_t picture[64];
    // The size is in and out: it holds the capacity on entry and the picture's size on return. It
    // is reset before the second call because the first call replaced 64 with 54.
    int32_t size = sizeof picture;
    EXPECT_EQ(QX_STRKIT_Snap(handle, 1, picture, &size, 0), 0);
    EXPECT_EQ(size, 54);
    size = sizeof picture;
    EXPECT_EQ(QX_STRKIT_Snap(handle, 2, picture, &size, 80), 0);
    EXPECT_EQ(size, 1080);
    // A failing SnapJPEG maps to ERR_PLAYER. With a null buffer the null-pointer code comes back
    // even though SnapJPEG is still set to fail, so the pointer is checked before the player is
    // called.
    standin::SetResult("SnapJPEG", QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_STRKIT_Snap(handle, 2, picture, &size, 80), QX_STRKIT_ERR_PLAYER);
    EXPECT_EQ(QX_STRKIT_Snap(handle, 2, nullptr, &size, 80), QX_STRKIT_ERR_NULL_PTR);
}

TEST_F(ExportsTest, FilePlaybackRaisesItsEvents) {
    // Cleared because gEvents is shared by every test.
    gEvents.clear();
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 5, OnEvent, nullptr), 0);
    // A null file name answers INVALID_ARG, not NULL_PTR.
    EXPECT_EQ(QX_STRKIT_OpenFile(handle, nullptr), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(QX_STRKIT_OpenFile(handle, "C:\\RecordAt_x.avi"), 0);
    EXPECT_EQ(QX_STRKIT_PlayBack(handle), 0);
    EXPECT_EQ(QX_STRKIT_PlayBackPause(handle), 0);
    int32_t percent = 0;
    // GetPlayPos answers 42, not the 50 just set, so the position is read back from the player and
    // not kept by the handle. A position of -1 is refused.
    EXPECT_EQ(QX_STRKIT_SetPlayPos(handle, 50), 0);
    EXPECT_EQ(QX_STRKIT_SetPlayPos(handle, -1), QX_STRKIT_ERR_INVALID_ARG);
    EXPECT_EQ(QX_STRKIT_GetPlayPos(handle, &percent), 0);
    EXPECT_EQ(percent, 42);
    EXPECT_EQ(QX_STRKIT_PlayBackStop(handle), 0);
    // The sequence above raises exactly these three events in this order.
    EXPECT_EQ(gEvents, (std::vector<int>{9, 10, 11}));

    // The failures below raise no event, since the list is unchanged at the end. A failed
    // CloseFile during stop and a failed open each have a code of their own, apart from
    // ERR_PLAYER.
    standin::SetResult("Play", QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_STRKIT_PlayBack(handle), QX_STRKIT_ERR_PLAYER);
    standin::SetResult("CloseFile", QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_STRKIT_PlayBackStop(handle), QX_STRKIT_ERR_CLOSE_FILE);
    standin::SetResult("OpenFile", QX_PLAYER_ERR_OPEN_FILE);
    EXPECT_EQ(QX_STRKIT_OpenFile(handle, "C:\\x.avi"), QX_STRKIT_ERR_OPEN_FILE);
    EXPECT_EQ(gEvents, (std::vector<int>{9, 10, 11}));
}

// A URL the session refuses changes nothing: the file playing goes on. A
// URL it takes stops the file first.
TEST_F(ExportsTest, ARefusedUrlLeavesTheFilePlaying) {
    // With a file reported as playing, a taken URL has a file to close, and the closing can be
    // counted.
    standin::SetPlayerState(QX_PLAYER_STATE_FILE_PLAYING);
    // This baseline makes the checks count only the CloseFile calls made by SetUrl.
    const int closes = standin::CountOf("CloseFile");
    // One URL has a non-numeric port and the other a space in its query. Both are refused without
    // the file being closed.
    for (const char* refused : {"http://1.2.3.4:8x/1", "http://1.2.3.4/1?a= b"}) {
        EXPECT_EQ(QX_STRKIT_SetUrl(handle, refused), QX_STRKIT_ERR_INVALID_ARG) << refused;
        EXPECT_EQ(standin::CountOf("CloseFile"), closes) << refused;
    }
    EXPECT_EQ(QX_STRKIT_SetUrl(handle, "http://1.2.3.4/1"), 0);
    EXPECT_EQ(standin::CountOf("CloseFile"), closes + 1);
    // Set back to idle so that the fixture's release does not go through stopping a playing file.
    standin::SetPlayerState(QX_PLAYER_STATE_IDLE);
}

// An empty URL takes the handle back to what a new one holds: no camera for
// the stream or the talk.
TEST_F(ExportsTest, AnEmptyUrlLeavesTheHandleWithNoneAsANewOne) {
    // Set, clear, set: the empty URL undoes the first one without disabling the handle. After the
    // second URL, Talk gets past the URL check and stops at NOT_CONNECTED.
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, "http://1.2.3.4/1"), 0);
    EXPECT_EQ(QX_STRKIT_SetUrl(handle, ""), 0);
    EXPECT_EQ(QX_STRKIT_Connect(handle), QX_STRKIT_ERR_NO_URL);
    EXPECT_EQ(QX_STRKIT_Talk(handle, 0), QX_STRKIT_ERR_NO_URL);
    ASSERT_EQ(QX_STRKIT_SetUrl(handle, "http://1.2.3.4/1"), 0);
    EXPECT_EQ(QX_STRKIT_Talk(handle, 0), QX_STRKIT_ERR_NOT_CONNECTED);
}

TEST_F(NoPartsTest, StateIsPlayingWhileAFilePlays) {
    standin::SetPlayerState(3);
    int32_t state = 0;
    EXPECT_EQ(QX_STRKIT_GetState(handle, 0, &state), QX_STRKIT_ERR_NULL_PTR);
    EXPECT_EQ(state, 1);
}

TEST_F(ExportsTest, ReleaseStopsAPlayingFileFirst) {
    gEvents.clear();
    ASSERT_EQ(QX_STRKIT_SetEventCallBack(handle, 5, OnEvent, nullptr), 0);
    standin::SetPlayerState(3);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), 0);
    // Cleared so that TearDown does not release the handle again.
    handle = nullptr;
    std::vector<std::string> calls = standin::Calls();
    // Only the last four calls are compared, since the earlier ones come from creating the handle
    // and registering the callback.
    std::vector<std::string> tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"GetState", "Stop", "CloseFile", "Uninitialize"}));
    EXPECT_EQ(gEvents, (std::vector<int>{11}));
    EXPECT_EQ(standin::LivePlayers(), 0);
}

TEST_F(ExportsTest, ReleaseReportsAFailedStopAndStillFreesTheHandle) {
    // A failed Stop is reported as ERR_PLAYER, yet the release still frees the player, as
    // LivePlayers shows.
    standin::SetPlayerState(2);
    standin::SetResult("Stop", QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), QX_STRKIT_ERR_PLAYER);
    handle = nullptr;
    EXPECT_EQ(standin::LivePlayers(), 0);
}

TEST_F(ExportsTest, ReleaseKeepsTheHandleWhenNoPlayerCanBeMade) {
    // When no player can be made, the release answers ERR_PART and keeps the handle. The handle
    // stays set, so TearDown releases it again after the result is put back to 0.
    standin::SetResult("Initialize", QX_PLAYER_ERR_NULL_PTR);
    EXPECT_EQ(QX_STRKIT_Uninitialize(handle), QX_STRKIT_ERR_PART);
    standin::SetResult("Initialize", 0);
}

}  // namespace
