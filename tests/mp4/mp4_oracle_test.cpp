// ffmpeg's MP4, 3GP and 3G2 files (plain, faststart, fragmented) read by our
// library, packet by packet against ffprobe: sizes, sync flags, decode-time
// steps and the bytes (MD5, as ffprobe hashes them).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "mp4/mp4ff.h"
#include "probe_packets.h"

using namespace plavex::media::mp4;

using namespace mp4test;

namespace {

// Joins the fixture folder, which the build passes in as QX_MP4_FIXTURES, with a file name.
std::string Fixture(const std::string& name) {
    return std::string(QX_MP4_FIXTURES) + "/" + name;
}

// Start-code units back to 4-byte lengths, as the file holds them.
std::vector<uint8_t> ToLengthPrefixed(const uint8_t* data, uint32_t size) {
    // Offsets of every three-byte 0,0,1 start code. Bytes before the first code are dropped, and
    // data with no code gives an empty result.
    std::vector<uint32_t> starts;
    // The bound keeps the three-byte match inside the data; with fewer than 3 bytes the loop never
    // runs.
    for (uint32_t i = 0; i + 3 <= size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            starts.push_back(i);
            // Together with the loop's ++i this moves past the whole code, so its own bytes are
            // not matched again.
            i += 2;
        }
    }
    std::vector<uint8_t> out;
    for (size_t k = 0; k < starts.size(); ++k) {
        // A unit runs from just after its start code up to the next code, or to the end of the
        // data for the last one. A zero ahead of a 0,0,1 code would stay at the end of the unit
        // before it.
        const uint32_t from = starts[k] + 3, to = k + 1 < starts.size() ? starts[k + 1] : size;
        const uint32_t n = to - from;
        // Big-endian length, high byte first: a unit of 300 bytes gets 00 00 01 2C.
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
        out.insert(out.end(), data + from, data + to);
    }
    return out;
}

std::vector<Packet> ReadVideo(Mp4Handle h, uint32_t type) {
    std::vector<Packet> out;
    // On each call size goes in as the buffer's room and comes back as the bytes written.
    std::vector<uint8_t> buffer(1 << 20);
    // For H.264 the reader's first sample holds the parameter sets. ffprobe lists no packet for
    // them, so that sample is skipped.
    bool first = type == kMp4TypeH264;
    // The cap stops a reader that never answers kMp4End from looping forever.
    for (int n = 0; n < 100000; ++n) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        uint8_t key = 0;
        const int32_t r = Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time);
        if (r == kMp4End) break;
        EXPECT_EQ(r, kMp4Ok);
        // A failed read is recorded and also ends the loop, so the comparison shows only the
        // packets read up to that point.
        if (r != kMp4Ok) break;
        if (first) {  // the parameter sets
            first = false;
            continue;
        }
        Packet p{size, time, key != 0, ""};
        if (type == kMp4TypeH264) {
            // The reader hands out start-code units, but ffprobe hashes the length-prefixed bytes
            // stored in the file. Both the size and the MD5 therefore come from the converted
            // bytes.
            const std::vector<uint8_t> raw = ToLengthPrefixed(buffer.data(), size);
            p.size = uint32_t(raw.size());
            p.md5 = Md5(raw.data(), raw.size());
        } else {
            p.md5 = Md5(buffer.data(), size);
        }
        out.push_back(p);
    }
    MakeRelative(&out);
    return out;
}

std::vector<Packet> ReadAudio(Mp4Handle h) {
    std::vector<Packet> out;
    std::vector<uint8_t> buffer(1 << 16);
    for (int n = 0; n < 100000; ++n) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        const int32_t r = Mp4ff_ReadAudioSample(h, buffer.data(), &size, &time);
        if (r == kMp4End) break;
        EXPECT_EQ(r, kMp4Ok);
        if (r != kMp4Ok) break;
        // Audio packets carry no sync flag from the reader, so they are all recorded as false.
        out.push_back({size, time, false, Md5(buffer.data(), size)});
    }
    MakeRelative(&out);
    return out;
}

// kind is the value Mp4ff_Open reports: 0 for the .mp4 files, 1 for .3gp, 2 for .3g2. A videoType
// of 0 marks a file without video and skips the video checks.
struct FileCase {
    const char* file;
    uint32_t kind;
    uint32_t videoType;
    uint32_t audioType;
};

const FileCase kFiles[] = {
    {"h264_aac.mp4", 0, kMp4TypeH264, kMp4TypeAac},
    {"h264_aac_faststart.mp4", 0, kMp4TypeH264, kMp4TypeAac},
    {"h264_aac_fragmented.mp4", 0, kMp4TypeH264, kMp4TypeAac},
    {"h264_aac_fragmented_moof.mp4", 0, kMp4TypeH264, kMp4TypeAac},
    {"h263_aac.3gp", 1, kMp4TypeH263, kMp4TypeAac},
    {"mpeg4_aac.3g2", 2, kMp4TypeMpeg4Visual, kMp4TypeAac},
    {"amr.3gp", 1, 0, kMp4TypeAmrNb},
};

class Mp4Oracle : public ::testing::TestWithParam<FileCase> {};

TEST_P(Mp4Oracle, PacketsMatchFfprobe) {
    const FileCase& c = GetParam();
    const std::string path = Fixture(c.file);
    Mp4Handle h = nullptr;
    // 99 matches no kind, so an open that leaves kind unset fails the check on the next line.
    uint32_t kind = 99;
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, &kind, &h), kMp4Ok);
    EXPECT_EQ(kind, c.kind);
    if (c.videoType != 0) {
        Mp4VideoInfo video{};
        ASSERT_EQ(Mp4ff_GetVideoInfo(h, &video), kMp4Ok);
        EXPECT_EQ(video.type, c.videoType);
        EXPECT_EQ(video.width, 176);
        EXPECT_EQ(video.height, 144);
        // Fragments may vary the sample durations: the rate comes from the
        // duration then.
        EXPECT_NEAR(video.frameRate, 2500, 100);
        const auto want = ProbePackets(QX_FFPROBE, path, "v:0", true);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(ReadVideo(h, c.videoType), want);
    }
    Mp4AudioInfo audio{};
    ASSERT_EQ(Mp4ff_GetAudioInfo(h, &audio), kMp4Ok);
    EXPECT_EQ(audio.type, c.audioType);
    // The AAC fixtures are at 16,000 Hz and the AMR one at 8,000 Hz.
    EXPECT_EQ(audio.sampleRate, c.audioType == kMp4TypeAac ? 16000u : 8000u);
    EXPECT_EQ(audio.channels, 1);
    const auto want = ProbePackets(QX_FFPROBE, path, "a:0", false);
    ASSERT_FALSE(want.empty());
    // Audio is read on the same handle after video has run to its end; the two tracks keep
    // separate positions.
    EXPECT_EQ(ReadAudio(h), want);
    EXPECT_EQ(Mp4ff_Close(h), kMp4Ok);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "h264_aac.mp4" gives "h264_aac_mp4".
INSTANTIATE_TEST_SUITE_P(Ffmpeg, Mp4Oracle, ::testing::ValuesIn(kFiles), [](const auto& info) {
    std::string name = info.param.file;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(Mp4OracleSeek, ExactSeekThenReadMatchesTheProbedPacket) {
    const std::string path = Fixture("h264_aac.mp4");
    Mp4Handle h = nullptr;
    // In read mode a null kind pointer is accepted.
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, nullptr, &h), kMp4Ok);
    const auto want = ProbePackets(QX_FFPROBE, path, "v:0", true);
    ASSERT_GT(want.size(), 30u);
    std::vector<uint8_t> buffer(1 << 20);
    uint32_t size = uint32_t(buffer.size()), time = 0;
    uint8_t key = 0;
    // This first read consumes the parameter sets.
    ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time), kMp4Ok);  // sets
    uint32_t ms = 1000;  // sample 25 at 25 frames per second
    // ms goes in as the target and comes back as the time the reader actually landed on.
    ASSERT_EQ(Mp4ff_Seek(h, &ms, 3), kMp4Ok);
    EXPECT_EQ(ms, 1000u);
    // The parameter sets again, for a decoder that starts here.
    size = uint32_t(buffer.size());
    ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time), kMp4Ok);
    ASSERT_GE(size, 4u);
    // Bytes 0 to 2 hold the start code, and the low five bits of byte 3 are the unit type.
    EXPECT_EQ(buffer[3] & 0x1F, 7);  // a sequence parameter set behind its start code
    size = uint32_t(buffer.size());
    ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time), kMp4Ok);
    const auto raw = ToLengthPrefixed(buffer.data(), size);
    // want has no entry for the parameter sets, so index 25 is picture 25, the one that starts at
    // 1,000 ms at 40 ms a picture.
    EXPECT_EQ(Md5(raw.data(), raw.size()), want[25].md5);
    ms = 1000;
    // Mode 0 lands on a key frame instead. Picture 25 lies after key frame 24, and 24 × 40 ms
    // gives 960.
    ASSERT_EQ(Mp4ff_Seek(h, &ms, 0), kMp4Ok);
    EXPECT_EQ(ms, 960u);  // key frames every 12
    Mp4ff_Close(h);
}

TEST(Mp4OracleBrand, QuickTimeFileIsRefused) {
    Mp4Handle h = nullptr;
    // The refusal comes at open, so there is no handle to close.
    EXPECT_EQ(Mp4ff_Open(Fixture("quicktime.mov").c_str(), 0, nullptr, &h), kMp4Refused);
}

}  // namespace
