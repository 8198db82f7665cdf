// The public interface as the streaming library and the stand-alone player
// call it, in the library as it stands: parts that later libraries bring
// (sound, files, recording, talk) answer as missing, and nothing claims
// success for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "player_export_table.h"
#include "qx_player.h"
#include "test_support.h"

namespace {

// Short names for the three refusal codes these tests compare against; an expected 0 everywhere
// means success.
constexpr int NULLP = QX_PLAYER_ERR_NULL_PTR;
constexpr int BAD = QX_PLAYER_ERR_INVALID_ARG;
constexpr int STATE = QX_PLAYER_ERR_STATE;

// Talk callback that accepts and drops any captured data, giving StartTalk a non-null function so
// the call goes past its argument check.
int QX_STDCALL IgnoreTalk(QX_PLAYER_Handle, const uint8_t*, int, uint32_t, uint32_t, void*) {
    return 0;
}

// Each test gets a fresh handle from Initialize in SetUp and releases it in TearDown, so no state
// carries between tests.
class Player : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QX_PLAYER_Initialize(&h_), 0); }
    void TearDown() override { QX_PLAYER_Uninitialize(h_); }
    // Reads player state kind 0, where 0 is idle and 1 is live; starting from -1 makes a call that
    // writes nothing fail rather than look idle.
    int State() {
        int s = -1;
        EXPECT_EQ(QX_PLAYER_GetState(h_, 0, &s), 0);
        return s;
    }
    QX_PLAYER_Handle h_ = nullptr;
};

TEST(PlayerInterface, LifeCycleAndVersion) {
    // A null out-parameter is refused with NULLP before any player is made.
    EXPECT_EQ(QX_PLAYER_Initialize(nullptr), NULLP);
    QX_PLAYER_Handle h = nullptr;
    ASSERT_EQ(QX_PLAYER_Initialize(&h), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QX_PLAYER_Uninitialize(h), 0);
    char text[12];
    std::memset(text, '#', sizeof(text));
    char* p = text;
    ASSERT_EQ(QX_PLAYER_GetVersion(&p), 0);
    EXPECT_STREQ(text, "1.0.1.15");
    EXPECT_EQ(text[9], '#');
    // Both a null address and an address that holds a null buffer pointer are refused.
    char* none = nullptr;
    EXPECT_EQ(QX_PLAYER_GetVersion(&none), NULLP);
    EXPECT_EQ(QX_PLAYER_GetVersion(nullptr), NULLP);
}

// Runs every handle-taking export from the shared table with a null handle, expecting NULLP from
// each; the release is checked on its own because the table leaves it out.
TEST(PlayerInterface, EveryHandleFunctionRefusesANullHandle) {
    const auto calls = plavextest::PlayerHandleCalls();
    ASSERT_EQ(calls.size(), 39u);  // all 42 but Initialize, Uninitialize and GetVersion
    qxtest::ExpectEveryExportRefuses(calls, QX_PLAYER_Handle{nullptr}, NULLP);
    EXPECT_EQ(QX_PLAYER_Uninitialize(nullptr), NULLP);
}

// Functions whose work belongs to a part this library does not hold yet.
// The decode manager and the watermark switch are there: their calls answer
// 0 (the settings take effect at the next Play), and live play starts from
// idle without the sound parts.
TEST_F(Player, DecodeAndWatermarkCallsAnswer) {
    int enable = -1, level = -1;
    EXPECT_EQ(QX_PLAYER_EnhanceImage(h_, 1, 2), 0);
    EXPECT_EQ(QX_PLAYER_GetEnhanceState(h_, &enable, &level), 0);
    EXPECT_EQ(QX_PLAYER_SetWatermarkKey(h_, 1, "key"), 0);
    // A null key and a 5000-character key are both answered 0, so this call checks neither the
    // presence nor the length of the key.
    EXPECT_EQ(QX_PLAYER_SetWatermarkKey(h_, 1, nullptr), 0);
    EXPECT_EQ(QX_PLAYER_EnableWatermarkLOG(h_, 0, nullptr), 0);
    const std::string longKey(5000, 'k');
    EXPECT_EQ(QX_PLAYER_SetWatermarkKey(h_, 1, longKey.c_str()), 0);
    EXPECT_EQ(QX_PLAYER_EnableWatermarkLOG(h_, 1, longKey.c_str()), 0);
    // With an H.264 video record set, Play moves idle (0) to live (1) and Stop brings it back to
    // 0.
    const QX_PLAYER_VideoAttr video = {QX_PLAYER_VIDEO_H264, 144, 176, 512000, 25};
    ASSERT_EQ(QX_PLAYER_SetMediaAttr(h_, QX_PLAYER_ATTR_VIDEO, &video), 0);
    ASSERT_EQ(QX_PLAYER_Play(h_), 0);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(QX_PLAYER_Stop(h_), 0);
    EXPECT_EQ(State(), 0);
}

// Each case pairs a call with the code it must give while idle; the lambdas capture the fixture
// handle and the local buffers by reference.
TEST_F(Player, MissingPartsAnswerAsMissing) {
    uint8_t b[16] = {};
    int i = 0;
    QX_PLAYER_PlayBackAttr pb;
    const struct {
        const char* name;
        std::function<int()> call;
        int expected;
    } cases[] = {
        // The file engine is there: a file that is not there cannot be
        // opened, and the speed steps wait for a file.
        {"OpenFile", [&] { return QX_PLAYER_OpenFile(h_, "clip.avi"); }, QX_PLAYER_ERR_OPEN_FILE},
        {"Fast", [&] { return QX_PLAYER_Fast(h_); }, STATE},
        {"Slow", [&] { return QX_PLAYER_Slow(h_); }, STATE},
        {"SetPlayBackAttr", [&] { return QX_PLAYER_SetPlayBackAttr(h_, 5, 1); }, 0},
        {"GetPlayBackAttr", [&] { return QX_PLAYER_GetPlayBackAttr(h_, &pb); }, 0},
        // The state table answers first where it refuses.
        {"StartRecord idle", [&] { return QX_PLAYER_StartRecord(h_, "r.avi", 4, 0); }, STATE},
        {"SnapBMP idle",
         [&] {
             // This size reaches the state check and gets STATE, while one less (15178805, in
             // StateRefusalsInIdle) is refused as BAD.
             i = 15178806;
             return QX_PLAYER_SnapBMP(h_, b, &i);
         },
         STATE},
        {"StartTalk idle", [&] { return QX_PLAYER_StartTalk(h_, IgnoreTalk, nullptr); }, STATE},
    };
    // The case name is streamed so that a failed expectation names its call.
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
    // After every case the player is still idle, and state kinds 1 and 2 also read 0, so none of
    // the refused calls left anything running.
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(QX_PLAYER_GetState(h_, 1, &i), 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(QX_PLAYER_GetState(h_, 2, &i), 0);
    EXPECT_EQ(i, 0);
}

// The sound parts are there: the talk record is taken, and a talk start
// on a machine without a capture device fails with the device's code and
// leaves talk stopped.
TEST_F(Player, TalkRecordIsTakenAndAFailedTalkStartIsReported) {
    // Kind 3 is the talk record; the byte comparison shows every field read back exactly as it was
    // set.
    const QX_PLAYER_AudioAttr talk = {1, 8000, 8, 64000, 1, 1, 0, 0};
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 3, &talk), 0);
    QX_PLAYER_AudioAttr back{};
    ASSERT_EQ(QX_PLAYER_GetMediaAttr(h_, 3, &back), 0);
    EXPECT_EQ(0, std::memcmp(&back, &talk, sizeof(talk)));
    // Windows runs stop here after the record check, because a capture device is present there.
    if (qxtest::kWindows) return;  // Wine has a capture device
    ASSERT_EQ(QX_PLAYER_Play(h_), 0);
    // With no capture device, StartTalk gives ERR_BUFFER, talk state (kind 2) stays 0, and
    // StopTalk then answers STATE because no talk is running.
    EXPECT_EQ(QX_PLAYER_StartTalk(h_, IgnoreTalk, nullptr), QX_PLAYER_ERR_BUFFER);
    int state = -1;
    ASSERT_EQ(QX_PLAYER_GetState(h_, 2, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(QX_PLAYER_StopTalk(h_), STATE);
    EXPECT_EQ(QX_PLAYER_Stop(h_), 0);
}

// Overlay callback that draws nothing; it exists only to give SetPostDrawCallBack a non-null
// function.
int QX_STDCALL IgnorePostDraw(QX_PLAYER_Handle, HDC*, int, int, int, int, uint32_t, uint32_t,
                              void*) {
    return 0;
}

// The display part is there: window, overlay callback and display record.
TEST_F(Player, DisplayCallsReachTheRenderer) {
    // A null window is taken, but a null post-draw callback is refused with NULLP.
    EXPECT_EQ(QX_PLAYER_SetDrawWnd(h_, nullptr), 0);
    EXPECT_EQ(QX_PLAYER_SetPostDrawCallBack(h_, nullptr, nullptr), NULLP);
    EXPECT_EQ(QX_PLAYER_SetPostDrawCallBack(h_, IgnorePostDraw, nullptr), 0);
    // Display record is kind 1: SurfaceMode 4 is stored and read back along with Freeze, and mode
    // 5 is refused with BAD.
    const QX_PLAYER_DisplayAttr display = {4, 0, 0, 1, 1};
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 1, &display), 0);
    QX_PLAYER_DisplayAttr back = {};
    EXPECT_EQ(QX_PLAYER_GetMediaAttr(h_, 1, &back), 0);
    EXPECT_EQ(back.SurfaceMode, 4);
    EXPECT_EQ(back.Freeze, 1);
    const QX_PLAYER_DisplayAttr badMode = {5, 0, 0, 1, 1};
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 1, &badMode), BAD);
}

// Where an argument is out of range, BAD comes before the idle STATE refusal: SetPlayPos 50 gives
// STATE but 101 gives BAD.
TEST_F(Player, StateRefusalsInIdle) {
    uint8_t b[16] = {};
    int i = 0;
    QX_PLAYER_FileAttr file;
    EXPECT_EQ(QX_PLAYER_Stop(h_), STATE);
    EXPECT_EQ(QX_PLAYER_Pause(h_), STATE);
    EXPECT_EQ(QX_PLAYER_CloseFile(h_), STATE);
    EXPECT_EQ(QX_PLAYER_OneByOne(h_), STATE);
    EXPECT_EQ(QX_PLAYER_SetPlayPos(h_, 50), STATE);
    EXPECT_EQ(QX_PLAYER_SetPlayPos(h_, 101), BAD);
    EXPECT_EQ(QX_PLAYER_GetPlayPos(h_, &i), STATE);
    EXPECT_EQ(QX_PLAYER_GetFileAttr(h_, &file), STATE);
    EXPECT_EQ(QX_PLAYER_StopRecord(h_), STATE);
    EXPECT_EQ(QX_PLAYER_StopTalk(h_), STATE);
    // The sizes mark the limits: 7558399 passes to the state check and 7558400 is BAD; zero length
    // is BAD and a null buffer is NULLP. Audio splits the same way at 7679 and 7680.
    EXPECT_EQ(QX_PLAYER_InputVideoData(h_, b, 7558399, 0, 0), STATE);
    EXPECT_EQ(QX_PLAYER_InputVideoData(h_, b, 7558400, 0, 0), BAD);
    EXPECT_EQ(QX_PLAYER_InputVideoData(h_, b, 0, 0, 0), BAD);
    EXPECT_EQ(QX_PLAYER_InputVideoData(h_, nullptr, 4, 0, 0), NULLP);
    EXPECT_EQ(QX_PLAYER_InputAudioData(h_, b, 7679, 0, 0), STATE);
    EXPECT_EQ(QX_PLAYER_InputAudioData(h_, b, 7680, 0, 0), BAD);
    // In idle, direction 0 and 1 both answer -1 rather than STATE, while 2 is BAD.
    EXPECT_EQ(QX_PLAYER_SetPlayeDirection(h_, 0), -1);
    EXPECT_EQ(QX_PLAYER_SetPlayeDirection(h_, 1), -1);
    EXPECT_EQ(QX_PLAYER_SetPlayeDirection(h_, 2), BAD);
    i = 15178805;
    EXPECT_EQ(QX_PLAYER_SnapBMP(h_, b, &i), BAD);
    i = 7589376;
    // JPEG quality 0 and 101 are both out of range; GetState kind 3, StartRecord mode 3 and a null
    // record path are refused as well.
    EXPECT_EQ(QX_PLAYER_SnapJPEG(h_, b, &i, 0), BAD);
    EXPECT_EQ(QX_PLAYER_SnapJPEG(h_, b, &i, 101), BAD);
    EXPECT_EQ(QX_PLAYER_GetState(h_, 3, &i), BAD);
    EXPECT_EQ(QX_PLAYER_StartRecord(h_, "r", 4, 3), BAD);
    EXPECT_EQ(QX_PLAYER_StartRecord(h_, nullptr, 4, 0), NULLP);
}

// For video kind 0, Width 2596 is taken but 2597 is BAD, and an unknown Type 7 gives UNSUPPORTED
// instead of BAD.
TEST_F(Player, MediaAttributesAreValidatedStoredAndReadBack) {
    const QX_PLAYER_VideoAttr video = {QX_PLAYER_VIDEO_MJPEG, 1944, 2596, 4000000, 30};
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 0, &video), 0);
    QX_PLAYER_VideoAttr wide = video;
    wide.Width = 2597;
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 0, &wide), BAD);
    QX_PLAYER_VideoAttr none = video;
    none.Type = 7;
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 0, &none), QX_PLAYER_ERR_UNSUPPORTED);
    // The read back keeps Type, while Width and FrameRate come back 0 because nothing is playing.
    QX_PLAYER_VideoAttr back{};
    ASSERT_EQ(QX_PLAYER_GetMediaAttr(h_, 0, &back), 0);
    EXPECT_EQ(back.Type, QX_PLAYER_VIDEO_MJPEG);
    EXPECT_EQ(back.Width, 0);  // measurements are 0 outside playback
    EXPECT_EQ(back.FrameRate, 0);

    QX_PLAYER_AudioAttr audio{};
    ASSERT_EQ(QX_PLAYER_GetMediaAttr(h_, 2, &audio), 0);
    // Default audio record for kind 2, compared byte by byte across all eight fields.
    const QX_PLAYER_AudioAttr defaults = {4, 8000, 16, 16000, 2, 1, 0, 20};
    EXPECT_EQ(0, std::memcmp(&audio, &defaults, sizeof(audio)));
    // BlockAlign 32 is taken and 33 is BAD; the refused set leaves the earlier AMR record in
    // place, as the later read back shows.
    const QX_PLAYER_AudioAttr amr = {QX_PLAYER_AUDIO_AMR, 8000, 0, 12200, 32, 1, 7, 9};
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 2, &amr), 0);
    QX_PLAYER_AudioAttr amr33 = amr;
    amr33.BlockAlign = 33;
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 2, &amr33), BAD);
    ASSERT_EQ(QX_PLAYER_GetMediaAttr(h_, 2, &audio), 0);
    EXPECT_EQ(0, std::memcmp(&audio, &amr, sizeof(audio)));  // reserved words kept

    QX_PLAYER_DisplayAttr display{};
    EXPECT_EQ(QX_PLAYER_GetMediaAttr(h_, 1, &display), 0);
    EXPECT_EQ(display.VsyncWait, 0);
    // Kind 4 and kind -1 are refused as BAD.
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 4, &video), BAD);
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 0, nullptr), NULLP);
    EXPECT_EQ(QX_PLAYER_GetMediaAttr(h_, -1, &back), BAD);
}

// A record behind a bad pointer is refused, in every kind, and the player
// goes on; so does a state callback that faults.
int* volatile gNull = nullptr;
// Writes through a null pointer, so every state report raises a real fault inside the callback.
int QX_STDCALL StateWritingThroughNull(QX_PLAYER_Handle, int, int, void*) {
    *gNull = 1;
    return 0;
}

TEST_F(Player, FaultsInCallerRecordsAndCallbacksEndOnlyTheCall) {
    // Skipped where the sanitizer intercepts fault signals, since the test needs real faults to
    // reach the player.
    if (!qxtest::kRealFaults) GTEST_SKIP() << "the sanitizer takes the fault signals";
    // Address 16 is not null, so it passes the null check, yet it cannot be read; kinds 0 to 2 all
    // answer BAD, and the player still takes a valid record afterwards.
    const void* bad = reinterpret_cast<const void*>(static_cast<uintptr_t>(16));
    for (int kind = 0; kind <= 2; ++kind) {
        EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, kind, bad), BAD) << kind;
    }
    const QX_PLAYER_VideoAttr video = {QX_PLAYER_VIDEO_H264, 288, 352, 2000000, 25};
    EXPECT_EQ(QX_PLAYER_SetMediaAttr(h_, 0, &video), 0);
    // Play and Stop both still succeed and change state, even though the state callback faults on
    // each report.
    ASSERT_EQ(QX_PLAYER_SetStateCallBack(h_, StateWritingThroughNull, nullptr), 0);
    ASSERT_EQ(QX_PLAYER_Play(h_), 0);
    EXPECT_EQ(State(), QX_PLAYER_STATE_LIVE);
    EXPECT_EQ(QX_PLAYER_Stop(h_), 0);
    EXPECT_EQ(State(), QX_PLAYER_STATE_IDLE);
}

// Decode and talk audio caps must match the same 9-entry table; video caps has 6 entries with only
// index 4 set.
TEST_F(Player, CapsVolumesAndMutes) {
    QX_PLAYER_VideoCaps video;
    QX_PLAYER_AudioCaps decode, talk;
    EXPECT_EQ(QX_PLAYER_GetMediaCaps(h_, nullptr, nullptr, nullptr), NULLP);
    ASSERT_EQ(QX_PLAYER_GetMediaCaps(h_, &video, &decode, &talk), 0);
    const int wantAudio[9] = {1, 1, 0, 1, 1, 0, 0, 1, 0};
    const int wantVideo[6] = {0, 0, 0, 0, 1, 0};
    EXPECT_EQ(0, std::memcmp(decode.Supported, wantAudio, sizeof(wantAudio)));
    EXPECT_EQ(0, std::memcmp(talk.Supported, wantAudio, sizeof(wantAudio)));
    EXPECT_EQ(0, std::memcmp(video.Caps, wantVideo, sizeof(wantVideo)));

    // Volume kind 0 starts at 65535; 65536 and kind 2 are BAD; one null output is allowed, but
    // both null gives NULLP.
    int left = 0, right = 0;
    ASSERT_EQ(QX_PLAYER_GetVolume(h_, 0, &left, &right), 0);
    EXPECT_EQ(left, 65535);
    EXPECT_EQ(QX_PLAYER_SetVolume(h_, 1, 100, 200), 0);
    ASSERT_EQ(QX_PLAYER_GetVolume(h_, 1, nullptr, &right), 0);
    EXPECT_EQ(right, 200);
    EXPECT_EQ(QX_PLAYER_SetVolume(h_, 0, 65536, 0), BAD);
    EXPECT_EQ(QX_PLAYER_SetVolume(h_, 2, 1, 1), BAD);
    EXPECT_EQ(QX_PLAYER_GetVolume(h_, 0, nullptr, nullptr), NULLP);

    // Mute on kind 1 reads back as set; a value of 2 or a kind of 2 is BAD, and a null output is
    // NULLP.
    int mute = -1;
    EXPECT_EQ(QX_PLAYER_SetMute(h_, 1, 1), 0);
    EXPECT_EQ(QX_PLAYER_GetMute(h_, 1, &mute), 0);
    EXPECT_EQ(mute, 1);
    EXPECT_EQ(QX_PLAYER_SetMute(h_, 1, 2), BAD);
    EXPECT_EQ(QX_PLAYER_SetMute(h_, 2, 0), BAD);
    EXPECT_EQ(QX_PLAYER_GetMute(h_, 0, nullptr), NULLP);
}

}  // namespace
