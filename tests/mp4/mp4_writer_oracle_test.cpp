// Files our writer makes from ffmpeg's samples, read back by ffprobe (brands,
// packets byte for byte, durations, the notice) and by our own reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mp4/mp4ff.h"
#include "mp4_builder.h"
#include "probe_packets.h"

using namespace mp4test;
using namespace plavex::media::mp4;

namespace {

// Joins the fixture folder, which the build passes in as QX_MP4_FIXTURES, with a file name.
std::string Fixture(const std::string& name) {
    return std::string(QX_MP4_FIXTURES) + "/" + name;
}

// Passes the ffprobe path from the build. The qualified name is needed here: unqualified lookup
// would stop at this two-argument wrapper and could not find the three-argument one.
std::string Probe(const std::string& args, const std::string& path) {
    return mp4test::Probe(QX_FFPROBE, args, path);
}

// One unit as our reader returned it: its bytes, its time in track units and its sync flag.
struct Unit {
    std::vector<uint8_t> bytes;
    uint32_t time = 0;
    bool key = false;
};

// What our reader hands out: the video units (parameter sets first) and the
// audio frames.
struct Source {
    // video starts with the parameter-set unit, followed by the 40 pictures.
    std::vector<Unit> video, audio;
    // Converts video times to the 8,000-unit audio clock when interleaving, and is handed to the
    // writer as the video track's timescale.
    uint32_t videoTimescale = 0;
};

// Video comes from h264_aac.mp4 and audio from amr.3gp, each on its own handle, so the file
// written later combines two fixtures.
Source ReadSource() {
    Source s;
    std::vector<uint8_t> buffer(1 << 20);
    Mp4Handle h = nullptr;
    EXPECT_EQ(Mp4ff_Open(Fixture("h264_aac.mp4").c_str(), 0, nullptr, &h), kMp4Ok);
    Mp4VideoInfo info{};
    Mp4ff_GetVideoInfo(h, &info);
    s.videoTimescale = info.timescale;
    for (int n = 0; n < 10000; ++n) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        uint8_t key = 0;
        // Any result other than kMp4Ok ends the loop, kMp4End included.
        if (Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time) != kMp4Ok) break;
        s.video.push_back(
            {std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), time, key != 0});
    }
    Mp4ff_Close(h);
    // The same handle variable is reused for the second file once the first is closed.
    EXPECT_EQ(Mp4ff_Open(Fixture("amr.3gp").c_str(), 0, nullptr, &h), kMp4Ok);
    for (int n = 0; n < 10000; ++n) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        if (Mp4ff_ReadAudioSample(h, buffer.data(), &size, &time) != kMp4Ok) break;
        s.audio.push_back(
            {std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), time, true});
    }
    Mp4ff_Close(h);
    return s;
}

// Video and audio interleaved by time (audio at 8,000 units a second).
void WriteFile(const Source& s, const std::string& path, int mode, uint32_t kind,
               uint8_t framesPerSample) {
    Mp4Handle h = nullptr;
    // A nonzero mode opens for writing. kind picks the brand family, and the writer may report
    // back through it.
    ASSERT_EQ(Mp4ff_Open(path.c_str(), mode, &kind, &h), kMp4Ok);
    const Mp4TrackSetup video{kMp4TypeH264, s.videoTimescale, 176, 144, 0, 0};
    const Mp4TrackSetup audio{kMp4TypeAmrNb, 0, 0, 0, 0, framesPerSample};
    ASSERT_EQ(Mp4ff_AddTrack(h, &video), kMp4Ok);
    ASSERT_EQ(Mp4ff_AddTrack(h, &audio), kMp4Ok);
    // Only one track of each kind is allowed, so a second audio track is refused.
    ASSERT_EQ(Mp4ff_AddTrack(h, &audio), kMp4BadArgument);  // one track of a kind
    // "eng" is a three-letter language code; a two-letter one is refused, as
    // WritesAreRefusedWithoutTheirTrackOrOnAReadHandle shows.
    ASSERT_EQ(Mp4ff_SetCopyright(h, "eng", "Test clip"), kMp4Ok);
    size_t a = 0;
    for (size_t v = 0; v < s.video.size(); ++v) {
        // This video unit's time moves to the 8,000-unit clock. At a timescale of 1,000, time 40
        // becomes 320. Every audio frame stamped earlier is written first, so the two tracks
        // arrive in time order.
        const uint64_t at = uint64_t(s.video[v].time) * 8000 / s.videoTimescale;
        for (; a < s.audio.size() && s.audio[a].time < at; ++a) {
            ASSERT_EQ(Mp4ff_WriteAudioFrame(h, s.audio[a].bytes.data(),
                                            uint32_t(s.audio[a].bytes.size())),
                      kMp4Ok);
        }
        // The last sample lasts as long as the one before it.
        const size_t next = v + 1 < s.video.size() ? v + 1 : v;
        // The duration is the gap to the next unit. For the last unit next equals v, so the gap
        // taken is the one between the last two units.
        const uint32_t duration = s.video[next].time - s.video[next - 1].time;
        const Unit& u = s.video[v];
        // The parameter-set unit at index 0 is written the same way as the pictures; ffprobe later
        // counts only 40 frames.
        ASSERT_EQ(
            Mp4ff_WriteVideoSample(h, u.bytes.data(), uint32_t(u.bytes.size()), duration, u.key),
            kMp4Ok);
    }
    // Audio frames stamped after the last video unit are written here.
    for (; a < s.audio.size(); ++a) {
        ASSERT_EQ(
            Mp4ff_WriteAudioFrame(h, s.audio[a].bytes.data(), uint32_t(s.audio[a].bytes.size())),
            kMp4Ok);
    }
    // The file is complete only after Close; the checks that follow depend on it succeeding.
    ASSERT_EQ(Mp4ff_Close(h), kMp4Ok);
}

struct WrittenCase {
    uint32_t kind;
    int mode;
    uint8_t framesPerSample;
    // ffprobe output for the major brand, minor version and compatible brands, with the trailing
    // newline.
    const char* brands;  // as ffprobe prints them
};

// Modes 1 and 2 write the tables through a temporary file and in memory (see mp4_writer_test). The
// frames per sample vary so that the last audio sample comes out both full and short.
const WrittenCase kWritten[] = {
    {0, 1, 5, "tag:major_brand=mp42|tag:minor_version=1|tag:compatible_brands=mp42isom3gp6\n"},
    {0, 2, 1, "tag:major_brand=mp42|tag:minor_version=1|tag:compatible_brands=mp42isom3gp6\n"},
    // 3GPP files holding H.264 name release 6.
    {1, 1, 4, "tag:major_brand=3gp6|tag:minor_version=768|tag:compatible_brands=3gp6avc1isom\n"},
    {2, 2, 7, "tag:major_brand=3gp6|tag:minor_version=768|tag:compatible_brands=3gp6avc1mp42\n"},
};

class Mp4Written : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(Mp4Written, FfprobeAndOurReaderReadItBack) {
    const WrittenCase& c = GetParam();
    // Every case reads the fixtures afresh.
    const Source s = ReadSource();
    ASSERT_EQ(s.video.size(), 41u);  // the parameter sets and 40 samples
    // amr.3gp holds 60 AMR frames.
    ASSERT_EQ(s.audio.size(), 60u);
    const std::string path = TempPath("written.mp4");
    WriteFile(s, path, c.mode, c.kind, c.framesPerSample);
    // The ASSERTs inside WriteFile return only from WriteFile, so this check is what stops the
    // test.
    if (HasFatalFailure()) return;
    EXPECT_EQ(Probe("-show_entries format_tags=major_brand,minor_version,compatible_brands", path),
              c.brands);
    // The video samples are ffmpeg's own, byte for byte, at their times.
    EXPECT_EQ(ProbePackets(QX_FFPROBE, path, "v:0", true),
              ProbePackets(QX_FFPROBE, Fixture("h264_aac.mp4"), "v:0", true));
    // Audio: the frames gathered into samples of framesPerSample frames
    // (the last one shorter), 20 ms (160 units) each.
    std::vector<Packet> want;
    // Groups of framesPerSample frames: with 7 per sample, the 60 frames give 8 samples of 7 and a
    // last one of 4.
    for (size_t f = 0; f < s.audio.size(); f += c.framesPerSample) {
        std::vector<uint8_t> sample;
        for (size_t k = f; k < std::min(s.audio.size(), f + c.framesPerSample); ++k) {
            sample.insert(sample.end(), s.audio[k].bytes.begin(), s.audio[k].bytes.end());
        }
        // A sample's time is its first frame's index × 160. With 5 frames per sample the second
        // sample starts at 800.
        want.push_back({uint32_t(sample.size()), int64_t(f * 160), false,  // 8,000 units a second
                        Md5(sample.data(), sample.size())});
    }
    EXPECT_EQ(ProbePackets(QX_FFPROBE, path, "a:0", false), want);
    // duration_ts 9600 is 60 frames × 160 units.
    EXPECT_EQ(
        Probe("-select_streams a:0 -show_entries stream=codec_name,sample_rate,duration_ts", path),
        "codec_name=amr_nb|sample_rate=8000|duration_ts=9600\n");
    EXPECT_EQ(
        Probe("-select_streams v:0 -show_entries stream=codec_name,width,height,nb_frames", path),
        "codec_name=h264|width=176|height=144|nb_frames=40\n");
    // The container duration is checked for kind 0 only.
    if (c.kind == 0) {
        // 1.6 s runs longer than the audio's 1.2 s (60 × 20 ms).
        EXPECT_EQ(Probe("-show_entries format=duration", path), "duration=1.600000\n");
    }
    // Our reader: the same units and frames again.
    Mp4Handle h = nullptr;
    // 99 matches no kind, so an unset kind fails the check.
    uint32_t kind = 99;
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, &kind, &h), kMp4Ok);
    // Kinds 1 and 2 were both written with major brand 3gp6, so both read back as 1.
    EXPECT_EQ(kind, c.kind == 0 ? 0u : 1u);  // "3gp6" is read as 3GPP
    Mp4MovieInfo movie{};
    Mp4ff_GetMovieInfo(h, &movie);
    EXPECT_STREQ(movie.copyright, "Test clip");
    // Milliseconds, matching the 1.6 s ffprobe reports.
    EXPECT_EQ(movie.duration, 1600u);
    std::vector<uint8_t> buffer(1 << 20);
    // The units come back exactly as ReadSource took them from the fixture, parameter sets first
    // and at the same times.
    for (const Unit& u : s.video) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        uint8_t key = 0;
        ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time), kMp4Ok);
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), u.bytes);
        EXPECT_EQ(key != 0, u.key);
        EXPECT_EQ(time, u.time);
    }
    // The audio comes back one frame per read at the fixture's times, whatever framesPerSample
    // grouped the frames into.
    for (const Unit& u : s.audio) {
        uint32_t size = uint32_t(buffer.size()), time = 0;
        ASSERT_EQ(Mp4ff_ReadAudioSample(h, buffer.data(), &size, &time), kMp4Ok);
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), u.bytes);
        EXPECT_EQ(time, u.time);
    }
    uint32_t size = uint32_t(buffer.size()), time = 0;
    // The 61st audio read finds the end, after all 60 frames.
    EXPECT_EQ(Mp4ff_ReadAudioSample(h, buffer.data(), &size, &time), kMp4End);
    Mp4ff_Close(h);
}

INSTANTIATE_TEST_SUITE_P(KindsAndModes, Mp4Written, ::testing::ValuesIn(kWritten),
                         [](const auto& info) {
                             // Names such as "kind0_mode1"; each kind and mode pair in the table
                             // occurs once.
                             return "kind" + std::to_string(info.param.kind) + "_mode" +
                                    std::to_string(info.param.mode);
                         });

}  // namespace
