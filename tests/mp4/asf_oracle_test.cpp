// ffmpeg's ASF files (small packets, so that objects span packets) read by
// our ASF reader, packet by packet against ffprobe; stream selection codes,
// seek bounds and the media information.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "asf/asf_parser.h"
#include "asf_rewrite.h"
#include "media/media_source.h"
#include "mp4_builder.h"
#include "probe_packets.h"

using namespace mp4test;
using plavex::media::kSourceAudioUnknown;
using plavex::media::kSourceBeyondDuration;
using plavex::media::kSourceEnded;
using plavex::media::kSourceNoStream;
using plavex::media::kSourceOpenFailed;
using plavex::media::kSourceVideoUnknown;

namespace {

// Fixture files are looked up under the QX_ASF_FIXTURES directory.
std::string Fixture(const std::string& name) {
    return std::string(QX_ASF_FIXTURES) + "/" + name;
}

// Our frames by stream number.
std::map<uint32_t, std::vector<Packet>> ReadAll(MediaSourceHandle h, uint32_t videoStream) {
    // Reads until kSourceEnded, at most 100000 frames; any other nonzero result fails the test and
    // ends the read.
    std::map<uint32_t, std::vector<Packet>> out;
    MediaFrame frame{};
    for (int n = 0; n < 100000; ++n) {
        const int32_t r = AsfSource_GetFrame(h, &frame);
        if (r == kSourceEnded) break;
        EXPECT_EQ(r, 0);
        if (r != 0) break;
        // Time stamps are in 100 ns units; dividing by 10000 gives milliseconds, the unit compared
        // with ffprobe.
        const uint64_t stamp = uint64_t(frame.timeStampHigh) << 32 | frame.timeStampLow;
        // Key flags count only on the video stream, so audio packets always carry false.
        out[frame.streamNumber].push_back({frame.length, int64_t(stamp / 10000),
                                           frame.streamNumber == videoStream && frame.keyFlag != 0,
                                           Md5(frame.data, frame.length)});
    }
    for (auto& [stream, packets] : out) {
        MakeRelative(&packets);
    }
    return out;
}

struct AsfCase {
    const char* file;
    int32_t open;
    uint32_t videoCodec, audioCodec;
    bool videoPlays, audioPlays;
};

// A non-zero open code goes with one stream of unknown codec, whose codec field reads 0, while the
// other stream still plays.
const AsfCase kCases[] = {
    {"h264_alaw.asf", 0, 1, 8, true, true},
    {"mjpeg_mulaw.asf", 0, 3, 9, true, true},
    {"wmv2_wmav2.asf", kSourceVideoUnknown, 0, 13, false, true},
    {"h264_adpcm.asf", kSourceAudioUnknown, 1, 0, true, false},
};

class AsfOracle : public ::testing::TestWithParam<AsfCase> {};

TEST_P(AsfOracle, SamplesMatchFfprobe) {
    const AsfCase& c = GetParam();
    const std::string path = Fixture(c.file);
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(AsfSource_Open(&h, path.c_str()), c.open);
    // Even when open reports an unknown codec, a handle is given.
    ASSERT_NE(h, nullptr);
    AsfMediaInfo info{};
    // Media information reports the same code as the open.
    EXPECT_EQ(AsfSource_GetMediaInfo(h, &info), c.open);
    EXPECT_STREQ(info.head.formatName, "ASF File Format");
    EXPECT_EQ(info.head.videoCodec, c.videoCodec);
    EXPECT_EQ(info.audioCodec, c.audioCodec);
    EXPECT_EQ(info.head.width, 176u);
    EXPECT_EQ(info.head.height, 144u);
    EXPECT_EQ(info.head.durationSeconds, 1u);
    EXPECT_EQ(info.head.streamCount, 2u);
    EXPECT_EQ(info.sampleRate, 8000u);
    EXPECT_EQ(info.channels, 1u);
    auto ours = ReadAll(h, info.head.videoStream);
    EXPECT_EQ(ours.count(info.head.videoStream) != 0, c.videoPlays);
    EXPECT_EQ(ours.count(info.head.audioStream) != 0, c.audioPlays);
    if (c.videoPlays) {
        // ffprobe's stream 0 is video, compared with key flags; stream 1 is audio.
        EXPECT_EQ(ours[info.head.videoStream], ProbePackets(QX_FFPROBE, path, "0", true));
    }
    if (c.audioPlays) {
        EXPECT_EQ(ours[info.head.audioStream], ProbePackets(QX_FFPROBE, path, "1", false));
    }
    // Seek bounds: the duration itself is accepted, one millisecond more not.
    const uint32_t duration = info.head.durationSeconds * 1000;
    EXPECT_EQ(AsfSource_Seek(h, 0, duration, 0, 0), 0);
    EXPECT_EQ(AsfSource_Seek(h, 0, duration + 1, 0, 0), kSourceBeyondDuration);
    // Rewinding plays the file again from its start.
    ASSERT_EQ(AsfSource_Seek(h, 0, 0, 0, 0), 0);
    // After the rewind every stream must give the same packets, checksums included.
    EXPECT_EQ(ReadAll(h, info.head.videoStream), ours);
    EXPECT_EQ(AsfSource_Close(h), 0);
}

// gtest names allow only letters, digits and underscores: h264_alaw.asf becomes h264_alaw_asf.
INSTANTIATE_TEST_SUITE_P(Ffmpeg, AsfOracle, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.file;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(AsfReader, NoKnownCodecLeavesNothingOpen) {
    MediaSourceHandle h = nullptr;
    EXPECT_EQ(AsfSource_Open(&h, Fixture("wmv1_adpcm.asf").c_str()), kSourceNoStream);
    // A file with no playable stream leaves the handle null.
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(AsfSource_Open(&h, Fixture("missing.asf").c_str()), kSourceOpenFailed);
    // An empty file is refused the same way as a missing one.
    EXPECT_EQ(AsfSource_Open(&h, "/dev/null"), kSourceOpenFailed);
}

TEST(AsfReader, SeekLandsOnAKeyFrame) {
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(AsfSource_Open(&h, Fixture("h264_alaw.asf").c_str()), 0);
    AsfMediaInfo info{};
    AsfSource_GetMediaInfo(h, &info);
    ASSERT_EQ(AsfSource_Seek(h, 0, 700, 0, 0), 0);
    MediaFrame frame{};
    // Audio frames are skipped until the first video frame.
    for (int n = 0; n < 1000; ++n) {
        ASSERT_EQ(AsfSource_GetFrame(h, &frame), 0);
        if (frame.streamNumber == info.head.videoStream) break;
    }
    EXPECT_EQ(frame.keyFlag, 1u);
    const uint64_t stamp = uint64_t(frame.timeStampHigh) << 32 | frame.timeStampLow;
    EXPECT_LE(stamp, 7000000u);
    // At most 12 frames of 40 ms (4,800,000) before 700 ms: from 2,200,000 to 7,000,000.
    EXPECT_GE(stamp, 7000000u - 12 * 400000u);
    AsfSource_Close(h);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first video frame after a seek to ms; its time stamp in 100 ns.
uint64_t FirstVideoAfterSeek(MediaSourceHandle h, uint32_t ms, uint32_t* key) {
    AsfMediaInfo info{};
    AsfSource_GetMediaInfo(h, &info);
    EXPECT_EQ(AsfSource_Seek(h, 0, ms, 0, 0), 0);
    MediaFrame frame{};
    for (int n = 0; n < 1000; ++n) {
        // A failed read gives UINT64_MAX, which no expected stamp equals.
        if (AsfSource_GetFrame(h, &frame) != 0) return UINT64_MAX;
        if (frame.streamNumber == info.head.videoStream) break;
    }
    *key = frame.keyFlag;
    return uint64_t(frame.timeStampHigh) << 32 | frame.timeStampLow;
}

struct OwnLengthCase {
    const char* file;
    uint64_t keyBefore700ms;  // the video frame a seek to 0.7 s starts from
};

class AsfOwnLengthPackets : public ::testing::TestWithParam<OwnLengthCase> {};

// The same objects in packets each of its own length: ffprobe's packets of
// the file they came from, and the same seeks.
TEST_P(AsfOwnLengthPackets, GiveTheOriginalsPackets) {
    const std::string original = Fixture(GetParam().file);
    const std::string bytes = WithPacketsOfTheirOwnLength(ReadFile(original));
    ASSERT_FALSE(bytes.empty());
    ASSERT_LT(bytes.size(), ReadFile(original).size());  // the padding is gone
    const std::string path = TempPath("own_length.asf");
    ASSERT_TRUE(WriteFile(path, bytes));
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(AsfSource_Open(&h, path.c_str()), 0);
    AsfMediaInfo info{};
    ASSERT_EQ(AsfSource_GetMediaInfo(h, &info), 0);
    auto ours = ReadAll(h, info.head.videoStream);
    // Compared with ffprobe on the original file: the rewritten packets must carry the same
    // objects.
    EXPECT_EQ(ours[info.head.videoStream], ProbePackets(QX_FFPROBE, original, "0", true));
    EXPECT_EQ(ours[info.head.audioStream], ProbePackets(QX_FFPROBE, original, "1", false));
    uint32_t key = 0;
    // 4,800,000 is 480 ms and 6,800,000 is 680 ms, both at or before the 700 ms seek.
    EXPECT_EQ(FirstVideoAfterSeek(h, 700, &key), GetParam().keyBefore700ms);
    EXPECT_EQ(key, 1u);
    EXPECT_EQ(AsfSource_Close(h), 0);
}

INSTANTIATE_TEST_SUITE_P(Ffmpeg, AsfOwnLengthPackets,
                         ::testing::Values(OwnLengthCase{"h264_alaw.asf", 4800000},
                                           OwnLengthCase{"mjpeg_mulaw.asf", 6800000}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(AsfReader, TheSimpleIndexBoundsTheWalkBack) {
    // ffmpeg indexes whole seconds of presentation time, preroll (3.1 s)
    // included: the key frame at 0.48 s starts packet 10, the one at 1.44 s
    // packet 30. The seek still finds the last key frame before its time.
    plavex::media::asf::AsfParser parser;
    ASSERT_TRUE(parser.Open(Fixture("h264_alaw.asf")));
    EXPECT_EQ(parser.IndexedPacket(0), 0u);
    EXPECT_EQ(parser.IndexedPacket(9000000), 10u);
    EXPECT_EQ(parser.IndexedPacket(19000000), 30u);
    EXPECT_EQ(parser.IndexedPacket(900000000), 30u);  // past the end: the last entry
    MediaSourceHandle h = nullptr;
    uint32_t key = 0;
    ASSERT_EQ(AsfSource_Open(&h, Fixture("h264_alaw.asf").c_str()), 0);
    // 9,600,000 is 960 ms, a key frame before the 1 s seek time.
    EXPECT_EQ(FirstVideoAfterSeek(h, 1000, &key), 9600000u);
    EXPECT_EQ(key, 1u);
    AsfSource_Close(h);
    // Without its index (an entry count the object cannot hold) the file
    // seeks the same.
    std::string bytes = ReadFile(Fixture("h264_alaw.asf"));
    bytes = WithIndexPointingAt(bytes, 0);
    // 40 bytes before the end of the file.
    const size_t count = bytes.size() - 6 * 6 - 4;
    // Byte count + 3 is the top byte of a little-endian four-byte value, raising it to at least
    // 0x7F000000.
    bytes[count + 3] = char(0x7F);
    const std::string path = TempPath("no_index.asf");
    ASSERT_TRUE(WriteFile(path, bytes));
    plavex::media::asf::AsfParser damaged;
    ASSERT_TRUE(damaged.Open(path));
    // The unusable index gives packet 0, yet the seek below still lands on 9,600,000.
    EXPECT_EQ(damaged.IndexedPacket(19000000), 0u);
    ASSERT_EQ(AsfSource_Open(&h, path.c_str()), 0);
    EXPECT_EQ(FirstVideoAfterSeek(h, 1000, &key), 9600000u);
    AsfSource_Close(h);
}

TEST(AsfReader, AudioFramesLastWhatTheirBytesPlay) {
    const std::string path = Fixture("h264_alaw.asf");
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(AsfSource_Open(&h, path.c_str()), 0);
    AsfMediaInfo info{};
    AsfSource_GetMediaInfo(h, &info);
    const auto probed = ProbePackets(QX_FFPROBE, path, "1", false);
    MediaFrame frame{};
    size_t n = 0;
    for (; n < 10000 && AsfSource_GetFrame(h, &frame) == 0;) {
        // Video frames are skipped without counting, so n indexes ffprobe's audio packets.
        if (frame.streamNumber != info.head.audioStream) continue;
        // A-law at 8,000 Hz: one byte a sample, 1,250 units of 100 ns.
        EXPECT_EQ(frame.duration, frame.length * 1250u);
        if (n + 1 < probed.size()) {  // the next frame starts where this one ends
            // The duration in ms must equal the gap from this packet's ffprobe time to the next
            // one's.
            EXPECT_EQ(int64_t(frame.duration) / 10000, probed[n + 1].time - probed[n].time);
        }
        ++n;
    }
    // Every ffprobe audio packet must be matched by exactly one of ours.
    EXPECT_EQ(n, probed.size());
    AsfSource_Close(h);
}

}  // namespace
