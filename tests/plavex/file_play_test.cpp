// Every container the system records and ffmpeg writes, played through the
// public interface to one report of its end.
#include <gtest/gtest.h>

#include <string>

#include "file_session.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

constexpr int kLong = 60000;

struct PlayCase {
    const char* name;
    int pictures;  // at least
};

// Files of ffmpeg, and the live stream recorded by the player in both
// recording formats (made by the first case that needs them).
std::string PathOf(const std::string& name) {
    if (name == "recorded.avi" || name == "recorded.264") {
        static const std::string dir = qxtest::ScratchDir();
        const std::string path = plat::JoinPath(dir, name);
        if (!plat::FileExists(path))
            qxtest::RecordLiveStream(qxtest::PlayerFixture("live_baseline.264"), path,
                                     name == "recorded.avi" ? 4 : 5);
        return path;
    }
    return qxtest::PlayerFixture(name);
}

class FilePlay : public ::testing::TestWithParam<PlayCase> {};

TEST_P(FilePlay, PlaysToOneEndReport) {
    const PlayCase c = GetParam();
    const std::string path = PathOf(c.name);
    ASSERT_TRUE(plat::FileExists(path)) << path;
    qxtest::FileSession s;
    ASSERT_NE(s.Handle(), nullptr);
    ASSERT_EQ(QX_PLAYER_OpenFile(s.Handle(), path.c_str()), 0);
    QX_PLAYER_FileAttr attr{};
    ASSERT_EQ(QX_PLAYER_GetFileAttr(s.Handle(), &attr), 0);
    ASSERT_EQ(QX_PLAYER_Fast(s.Handle()), 0);
    ASSERT_EQ(QX_PLAYER_Fast(s.Handle()), 0);
    ASSERT_EQ(QX_PLAYER_Play(s.Handle()), 0);
    ASSERT_TRUE(s.WaitState(QX_PLAYER_STATE_FILE_STOPPED, 1, kLong)) << attr.FormatName;
    int state = -1;
    ASSERT_EQ(QX_PLAYER_GetState(s.Handle(), 0, &state), 0);
    EXPECT_EQ(state, QX_PLAYER_STATE_FILE_STOPPED);
    EXPECT_GE(s.Pictures(), c.pictures) << attr.FormatName;
    EXPECT_EQ(QX_PLAYER_Stop(s.Handle()), QX_PLAYER_ERR_STATE);  // already stopped
    ASSERT_EQ(QX_PLAYER_CloseFile(s.Handle()), 0);
    EXPECT_EQ(s.States(), (std::vector<int>{2, 3, 4, 0})) << attr.FormatName;
}

INSTANTIATE_TEST_SUITE_P(
    Containers, FilePlay,
    ::testing::Values(PlayCase{"file_alaw.avi", 40}, PlayCase{"ffmpeg_mjpeg.avi", 20},
                      PlayCase{"file_aac.mp4", 40}, PlayCase{"file_sets_once.mp4", 40},
                      PlayCase{"file_alaw.asf", 40}, PlayCase{"live_baseline.264", 40},
                      PlayCase{"recorded.avi", 30}, PlayCase{"recorded.264", 30}),
    [](const auto& info) { return qxtest::CaseName(info.param.name); });

// The file calls through the public interface: positions, speeds, steps and
// the play-back attributes, with the state table's answers.
TEST(FilePlayApi, FileCallsAndStates) {
    qxtest::FileSession s;
    QX_PLAYER_Handle h = s.Handle();
    int percent = 0;
    EXPECT_EQ(QX_PLAYER_GetPlayPos(h, &percent), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(QX_PLAYER_SetPlayBackAttr(h, 0, 1), 0);
    QX_PLAYER_PlayBackAttr back{};
    ASSERT_EQ(QX_PLAYER_GetPlayBackAttr(h, &back), 0);
    EXPECT_EQ(back.Follow, 1);
    ASSERT_EQ(QX_PLAYER_OpenFile(h, qxtest::PlayerFixture("file_alaw.avi").c_str()), 0);
    EXPECT_EQ(QX_PLAYER_SetPlayPos(h, 101), QX_PLAYER_ERR_INVALID_ARG);
    ASSERT_EQ(QX_PLAYER_SetPlayPos(h, 50), 0);
    ASSERT_EQ(QX_PLAYER_GetPlayPos(h, &percent), 0);
    EXPECT_EQ(percent, 50);
    ASSERT_EQ(QX_PLAYER_OneByOne(h), 0);
    ASSERT_EQ(QX_PLAYER_Play(h), 0);
    ASSERT_EQ(QX_PLAYER_Pause(h), 0);
    ASSERT_EQ(QX_PLAYER_Play(h), 0);
    ASSERT_EQ(QX_PLAYER_Stop(h), 0);
    EXPECT_EQ(QX_PLAYER_Stop(h), QX_PLAYER_ERR_STATE);
    ASSERT_EQ(QX_PLAYER_CloseFile(h), 0);
    EXPECT_EQ(s.States(), (std::vector<int>{2, 2, 5, 3, 2, 3, 4, 0}));
}

}  // namespace
