// The MP4 source over the library: names it takes, frames in time order,
// seeking back after the end, two sources at once, frame blocks capped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/media_source.h"
#include "mp4_builder.h"

using namespace mp4test;
using plavex::media::kSourceBadArgument;
using plavex::media::kSourceEnded;
using plavex::media::kSourceNoStream;
using plavex::media::kSourceOpenFailed;

namespace {

struct Got {
    uint32_t stream;
    uint64_t stamp;
    uint32_t length;
    bool operator==(const Got& o) const {
        return stream == o.stream && stamp == o.stamp && length == o.length;
    }
};

std::vector<Got> Drain(MediaSourceHandle h) {
    std::vector<Got> out;
    MediaFrame frame{};
    for (int n = 0; n < 100000; ++n) {
        const int32_t r = Mp4Source_GetFrame(h, &frame);
        if (r == kSourceEnded) break;
        EXPECT_EQ(r, 0);
        if (r != 0) break;
        out.push_back({frame.streamNumber, uint64_t(frame.timeStampHigh) << 32 | frame.timeStampLow,
                       frame.length});
    }
    return out;
}

TEST(Mp4Source, NamesByExtension) {
    const std::string missing = TempPath("none");
    const std::pair<std::string, int32_t> cases[] = {{missing + ".MP4", kSourceOpenFailed},
                                                     {missing + ".3gpp2", kSourceOpenFailed},
                                                     {missing + ".3gp", kSourceOpenFailed},
                                                     {missing + ".m4v", kSourceBadArgument},
                                                     {TempPath("nodot"), kSourceBadArgument}};
    for (const auto& [path, want] : cases) {
        MediaSourceHandle h = nullptr;
        EXPECT_EQ(Mp4Source_Open(&h, path.c_str()), want) << path;
        EXPECT_EQ(h, nullptr);
    }
    EXPECT_EQ(Mp4Source_Open(nullptr, "x.mp4"), kSourceBadArgument);
}

// A track of two AMR samples and a video track of H.264 samples whose sizes
// the test chooses; each track its own file.
std::string AmrFile() {
    TrackSpec s;
    s.entry = AmrEntry();
    s.timescale = 8000;
    const std::string frame = std::string(1, char(0x3C)) + std::string(31, 'a');
    s.samples = {frame, frame, frame};
    s.sizes = {32, 32, 32};
    s.stts = {{3, 160}};
    s.stsc = {1, 1, 1};
    return BuildFile(s, "3gp4");
}

TEST(Mp4Source, AudioOnlyEndsAndReplaysAfterASeekToTheStart) {
    const std::string path = TempPath("audio.3gp");
    ASSERT_TRUE(WriteFile(path, AmrFile()));
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(Mp4Source_Open(&h, path.c_str()), 0);
    const std::vector<Got> want = {{1, 0, 32}, {1, 200000, 32}, {1, 400000, 32}};
    EXPECT_EQ(Drain(h), want);
    MediaFrame frame{};
    EXPECT_EQ(Mp4Source_GetFrame(h, &frame), kSourceEnded);
    // After the end, a seek to the start plays the file again.
    ASSERT_EQ(Mp4Source_Seek(h, 0, 0, 0, 0), 0);
    EXPECT_EQ(Drain(h), want);
    // A seek in the middle drops the frame read ahead before it.
    ASSERT_EQ(Mp4Source_Seek(h, 0, 20, 0, 0), 0);
    EXPECT_EQ(Drain(h), (std::vector<Got>{{1, 200000, 32}, {1, 400000, 32}}));
    EXPECT_EQ(Mp4Source_Close(h), 0);
}

TEST(Mp4Source, SampleClaimingHugeSizeEndsItsTrackWithoutTheBlock) {
    TrackSpec s;
    s.video = true;
    s.entry = AvcEntry(4, {"\x67"}, {"\x68"});
    s.samples = {U32(1) + "x"};
    s.sizes = {0x7FFFFF00};
    s.stts = {{1, 1}};
    s.stsc = {1, 1, 1};
    const std::string path = TempPath("huge.mp4");
    ASSERT_TRUE(WriteFile(path, BuildFile(s)));
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(Mp4Source_Open(&h, path.c_str()), 0);
    EXPECT_EQ(Drain(h), (std::vector<Got>{{2, 0, 8}}));  // the parameter sets only
    EXPECT_EQ(Mp4Source_Close(h), 0);
}

#ifdef QX_MP4_FIXTURES
std::string Fixture(const std::string& name) {
    return std::string(QX_MP4_FIXTURES) + "/" + name;
}

TEST(Mp4SourceFiles, FramesInTimeOrderAndAgainAfterRewind) {
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(Mp4Source_Open(&h, Fixture("h264_aac.mp4").c_str()), 0);
    Mp4MediaInfo info{};
    ASSERT_EQ(Mp4Source_GetMediaInfo(h, &info), 0);
    EXPECT_STREQ(info.head.formatName, "mp4");
    EXPECT_EQ(info.head.streamCount, 2u);
    EXPECT_EQ(info.head.videoCodec, 0u);
    EXPECT_EQ(info.head.width, 176u);
    EXPECT_EQ(info.head.frameRate, 25u);
    EXPECT_EQ(info.audioCodec, 3u);
    EXPECT_EQ(info.sampleRate, 16000u);
    EXPECT_EQ(info.blockAlign, 1024);
    const auto first = Drain(h);
    size_t video = 0, audio = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        (first[i].stream == 2 ? video : audio) += 1;
        if (i > 0) {
            EXPECT_LE(first[i - 1].stamp, first[i].stamp) << i;
        }
    }
    EXPECT_EQ(video, 41u);  // parameter sets and 40 pictures
    EXPECT_EQ(audio, 26u);
    ASSERT_EQ(Mp4Source_Seek(h, 0, 0, 0, 0), 0);
    auto again = Drain(h);
    ASSERT_FALSE(again.empty());
    // The same frames, the parameter sets first again: a decoder started
    // at the seek point needs them.
    EXPECT_EQ(again, first);
    EXPECT_EQ(Mp4Source_Close(h), 0);
}

// Two sources open at once read their own files to the end (each takes the
// file size from its own handle).
TEST(Mp4SourceFiles, TwoSourcesAtOnce) {
    MediaSourceHandle a = nullptr, b = nullptr;
    ASSERT_EQ(Mp4Source_Open(&a, Fixture("h264_aac_faststart.mp4").c_str()), 0);
    ASSERT_EQ(Mp4Source_Open(&b, Fixture("amr.3gp").c_str()), 0);
    EXPECT_EQ(Drain(a).size(), 67u);
    EXPECT_EQ(Drain(b).size(), 60u);
    EXPECT_EQ(Mp4Source_Close(a), 0);
    EXPECT_EQ(Mp4Source_Close(b), 0);
}

TEST(Mp4SourceFiles, H263IsNotPlayable) {
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(Mp4Source_Open(&h, Fixture("h263_aac.3gp").c_str()), 0);
    Mp4MediaInfo info{};
    EXPECT_EQ(Mp4Source_GetMediaInfo(h, &info), kSourceNoStream);
    EXPECT_EQ(info.head.videoCodec, 9u);
    EXPECT_EQ(Mp4Source_Close(h), 0);
}
#endif

}  // namespace
