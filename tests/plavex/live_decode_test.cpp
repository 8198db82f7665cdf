// Live streams through the public interface, fed in random chunks as a
// streaming client feeds them: every picture of the decoded-frame callback
// equals ffmpeg's decode of the same stream; Stop and snapshots from inside
// the callback are refused, and Stop while callbacks call back in returns.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "live_feed.h"
#include "picture_files.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

std::string Fixture(const std::string& name) {
    return qxtest::BinaryPath("tests/plavex/fixtures/" + name);
}

// A live stream has no end: the framer hands a frame on when the next one
// starts. The stream played twice brings the first playing's last picture
// out.
std::vector<uint8_t> Twice(const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> twice = stream;
    twice.insert(twice.end(), stream.begin(), stream.end());
    return twice;
}

TEST(LivePlayback, H264PicturesEqualFfmpegs) {
    for (const char* name : {"live_baseline.264", "live_high.264"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> expected = qxtest::ReadFrameMd5s(Fixture(name) + ".md5");
        ASSERT_GE(expected.size(), 30u);
        const std::vector<uint8_t> stream = Twice(qxtest::ReadFile(Fixture(name)));
        // A bit rate that gives a ring for the whole stream: nothing thinned.
        qxtest::LiveSession live({QX_PLAYER_VIDEO_H264, 144, 176, 8000000, 25});
        ASSERT_EQ(QX_PLAYER_Play(live.Handle()), 0);
        live.Feed(stream, 5, 3000);
        ASSERT_TRUE(live.WaitPictures(expected.size(), 20000)) << live.Pictures().size();
        const std::vector<qxtest::SeenPicture> seen = live.Pictures();
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(seen[i].md5, expected[i]) << i;
        QX_PLAYER_VideoAttr measured{};
        EXPECT_EQ(QX_PLAYER_GetMediaAttr(live.Handle(), QX_PLAYER_ATTR_VIDEO, &measured), 0);
        EXPECT_EQ(measured.Type, QX_PLAYER_VIDEO_H264);
        EXPECT_EQ(QX_PLAYER_Stop(live.Handle()), 0);
    }
}

// Camera MJPEG in 4:2:2: luma as djpeg decodes it, chroma brought to 4:2:0.
TEST(LivePlayback, MjpegIn422ComesOutIn420) {
    const std::vector<uint8_t> stream = Twice(qxtest::ReadFile(Fixture("live_422.mjpeg")));
    const std::vector<std::string> luma = qxtest::ReadFrameMd5s(Fixture("live_422.mjpeg.luma.md5"));
    ASSERT_EQ(luma.size(), 10u);
    qxtest::LiveSession live({QX_PLAYER_VIDEO_MJPEG, 144, 176, 8000000, 25});
    ASSERT_EQ(QX_PLAYER_Play(live.Handle()), 0);
    live.Feed(stream, 9, 2000);
    ASSERT_TRUE(live.WaitPictures(luma.size(), 20000)) << live.Pictures().size();
    const std::vector<qxtest::SeenPicture> seen = live.Pictures();
    for (size_t i = 0; i < luma.size(); ++i) {
        const qxtest::SeenPicture& p = seen[i];
        EXPECT_EQ(p.width, 176);
        EXPECT_EQ(p.height, 144);
        EXPECT_EQ(p.layout, 0);
        EXPECT_EQ(p.uvStride, 88);
        EXPECT_EQ(p.lumaMd5, luma[i]) << i;
    }
}

// The watermark log: one line per decoded picture, "%8d:" with its picture
// order count, the user data it carries or "NULL", and CR LF exactly (the
// log is written in binary mode).
TEST(LivePlayback, WatermarkLogHasALinePerPicture) {
    const std::vector<uint8_t> userData = {0, 0, 0, 1, 6, 0xF0, 5, 'Q', 'X', '-', 'W', 'M', 0x80};
    const std::vector<uint8_t> stream = Twice(
        qxtest::InsertBeforePicture(qxtest::ReadFile(Fixture("live_baseline.264")), 3, userData));
    const std::string logPath = "D:\\live_watermark.log";
    qxtest::LiveSession live({QX_PLAYER_VIDEO_H264, 144, 176, 8000000, 25});
    ASSERT_EQ(QX_PLAYER_SetWatermarkKey(live.Handle(), 1, "secret"), 0);
    ASSERT_EQ(QX_PLAYER_EnableWatermarkLOG(live.Handle(), 1, logPath.c_str()), 0);
    ASSERT_EQ(QX_PLAYER_Play(live.Handle()), 0);
    live.Feed(stream, 3, 4000);
    ASSERT_TRUE(live.WaitPictures(12, 20000));
    ASSERT_EQ(QX_PLAYER_Stop(live.Handle()), 0);  // closes the log
    std::string expected;
    for (int i = 0; i < 12; ++i) {
        char line[32];
        // One IDR every 10 pictures; no B frames: the order count is 2 x frame_num.
        std::snprintf(line, sizeof line, "%8d:%s\r\n", 2 * (i % 10), i < 3 ? "NULL" : "QX-WM");
        expected += line;
    }
    const std::vector<uint8_t> log = qxtest::ReadFile(plat::NativePath(logPath));
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(std::string(log.begin(), log.begin() + expected.size()), expected);
}

// Stop and the snapshots from the engine's own thread would wait for that
// thread: refused with a code. Calls back into the player from the callback
// while the caller stops do not hold Stop up.
TEST(LivePlayback, CallbacksMayCallBackButNotStop) {
    std::vector<uint8_t> stream = qxtest::ReadFile(Fixture("live_baseline.264"));
    qxtest::LiveSession live({QX_PLAYER_VIDEO_H264, 144, 176, 8000000, 25});
    std::atomic<int> stopResult{1}, snapResult{1}, attrResult{1};
    std::vector<uint8_t> jpeg(7589376);
    live.onPicture = [&](QX_PLAYER_FrameInfo*) {
        stopResult = QX_PLAYER_Stop(live.Handle());
        int size = int(jpeg.size());
        snapResult = QX_PLAYER_SnapJPEG(live.Handle(), jpeg.data(), &size, 80);
        QX_PLAYER_VideoAttr v{};
        attrResult = QX_PLAYER_GetMediaAttr(live.Handle(), QX_PLAYER_ATTR_VIDEO, &v);
    };
    ASSERT_EQ(QX_PLAYER_Play(live.Handle()), 0);
    live.Feed(stream, 7, 5000);
    ASSERT_TRUE(live.WaitPictures(3, 20000));
    EXPECT_EQ(stopResult.load(), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(snapResult.load(), QX_PLAYER_ERR_STATE);
    EXPECT_EQ(attrResult.load(), 0);
    EXPECT_EQ(QX_PLAYER_Stop(live.Handle()), 0);
    int state = -1;
    EXPECT_EQ(QX_PLAYER_GetState(live.Handle(), 0, &state), 0);
    EXPECT_EQ(state, 0);
}

}  // namespace
