// Files of the write side: the brands of each kind, the box layout read back
// by our reader and (on the build machine) by ffprobe, and the temporary
// table file that never outlives the handle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mp4/mp4ff.h"
#include "mp4_builder.h"
#ifdef QX_FFPROBE
#include "probe_packets.h"
#endif

using namespace mp4test;
using namespace plavex::media::mp4;

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the regular files directly in dir. The counts expected below assume the folder holds only
// what these tests wrote, so any temporary table file left behind raises the count.
size_t FilesIn(const std::string& dir) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

// brands holds the 20 ftyp bytes after the box header: the major brand, a 4-byte minor version and
// three compatible brands.
struct KindCase {
    uint32_t kind;
    const char* brands;  // ftyp from the major brand on
    const char* probed;
};

// Literals are split after a "\0" that precedes a digit. Otherwise the digit would continue the
// octal escape; "\03" would be a single byte.
const KindCase kKinds[] = {
    {0, "mp42\0\0\0\1mp42isom3gp6",
     "tag:major_brand=mp42|tag:minor_version=1|tag:compatible_brands=mp42isom3gp6\n"},
    {1,
     "3gp5\0\0\5\0"
     "3gp53gp4isom",
     "tag:major_brand=3gp5|tag:minor_version=1280|tag:compatible_brands=3gp53gp4isom\n"},
    {2,
     "3g2a\0\0\0\1"
     "3g2aisommp42",
     "tag:major_brand=3g2a|tag:minor_version=1|tag:compatible_brands=3g2aisommp42\n"},
};

class Mp4Writer : public ::testing::TestWithParam<KindCase> {};

// Each kind is written with no tracks in both table modes, once through the temporary file (1) and
// once in memory (2).
TEST_P(Mp4Writer, BrandsAndBoxesReadBack) {
    for (int mode : {1, 2}) {
        const std::string path = TempPath("written.mp4");
        const std::string dir = std::filesystem::path(path).parent_path().string();
        uint32_t kind = GetParam().kind;
        Mp4Handle h = nullptr;
        ASSERT_EQ(Mp4ff_Open(path.c_str(), mode, &kind, &h), kMp4Ok);
        uint8_t buffer[16];
        uint32_t size = sizeof(buffer), time = 0;
        uint8_t key = 0;
        // A write handle refuses reads with kMp4WriteMode.
        EXPECT_EQ(Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time), kMp4WriteMode);
        EXPECT_EQ(Mp4ff_ReadAudioSample(h, buffer, &size, &time), kMp4WriteMode);
        ASSERT_EQ(Mp4ff_Close(h), kMp4Ok);
        EXPECT_EQ(FilesIn(dir), 1u);  // no table file left behind
        const std::string bytes = ReadAll(path);
        // 36 bytes are the 28-byte ftyp box plus the 8-byte mdat header; 116 bytes are the moov
        // header plus the 108-byte mvhd.
        ASSERT_GE(bytes.size(), 36u + 116u);
        // 28 is 8 bytes of header plus the 20 brand bytes.
        EXPECT_EQ(bytes.substr(0, 8), U32(28) + "ftyp");
        EXPECT_EQ(bytes.substr(8, 20), std::string(GetParam().brands, 20));
        // No samples were written, so mdat is only its own header.
        EXPECT_EQ(bytes.substr(28, 8), U32(8) + "mdat");
        // Kind 0 puts 21 more bytes in moov after mvhd. The whole file is 152 bytes, or 173 for
        // kind 0, with moov last.
        const size_t moov = GetParam().kind == 0 ? 8 + 108 + 21 : 8 + 108;
        EXPECT_EQ(bytes.size(), 36 + moov);
        EXPECT_EQ(bytes.substr(36, 16), U32(uint32_t(moov)) + "moov" + U32(108) + "mvhd");
        uint32_t readKind = 99;
        ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, &readKind, &h), kMp4Ok);
        EXPECT_EQ(readKind, GetParam().kind);
        Mp4MovieInfo movie{};
        EXPECT_EQ(Mp4ff_GetMovieInfo(h, &movie), kMp4Ok);
        // The movie timescale is 1,000 units a second for every kind.
        EXPECT_EQ(movie.timescale, 1000u);
        Mp4ff_Close(h);
#ifdef QX_FFPROBE
        // This check runs only when the build supplies ffprobe.
        EXPECT_EQ(
            Probe(QX_FFPROBE,
                  "-show_entries format_tags=major_brand,minor_version,compatible_brands", path),
            GetParam().probed)
            << mode;
#endif
    }
}

// Names "0", "1" and "2", after the kind.
INSTANTIATE_TEST_SUITE_P(Kinds, Mp4Writer, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::to_string(info.param.kind); });

// Two handles open for writing at once in the same folder. After both close, only the two outputs
// remain.
TEST(Mp4WriterTables, TwoWritersInOneFolderAndFailedOpensLeaveNoTableFile) {
    const std::string a = TempPath("a.mp4"), b = TempPath("b.mp4");
    const std::string dir = std::filesystem::path(a).parent_path().string();
    uint32_t kind = 0;
    Mp4Handle ha = nullptr, hb = nullptr;
    ASSERT_EQ(Mp4ff_Open(a.c_str(), 1, &kind, &ha), kMp4Ok);
    ASSERT_EQ(Mp4ff_Open(b.c_str(), 1, &kind, &hb), kMp4Ok);
    EXPECT_EQ(Mp4ff_Close(ha), kMp4Ok);
    EXPECT_EQ(Mp4ff_Close(hb), kMp4Ok);
    EXPECT_EQ(FilesIn(dir), 2u);
    // Kind 3 lies outside 0 to 2 and is refused.
    kind = 3;
    EXPECT_EQ(Mp4ff_Open(a.c_str(), 1, &kind, &ha), kMp4BadArgument);
    // A null kind is refused in write mode, though read mode accepts it.
    EXPECT_EQ(Mp4ff_Open(a.c_str(), 1, nullptr, &ha), kMp4Null);
    kind = 0;
    // Opening in a folder that does not exist fails. The count after it shows that none of the
    // failed opens left a file behind.
    EXPECT_EQ(Mp4ff_Open((dir + "/missing/c.mp4").c_str(), 1, &kind, &ha), kMp4OpenFailed);
    EXPECT_EQ(FilesIn(dir), 2u);
}

// A long recording: 1,500 H.264 samples and 1,500 AMR frames, interleaved
// one by one, so that every table outgrows its 2 KB piece.
void WriteLong(const std::string& path, int mode) {
    // Kind 1 asks for 3GPP. With an H.264 track the file still gets major brand 3gp6, as checked
    // below.
    uint32_t kind = 1;
    Mp4Handle h = nullptr;
    ASSERT_EQ(Mp4ff_Open(path.c_str(), mode, &kind, &h), kMp4Ok);
    // At 90,000 units a second with 3,600 units a sample that is 25 samples a second, so 1,500
    // samples last 60 s.
    const Mp4TrackSetup video{kMp4TypeH264, 90000, 352, 288, 0, 0};
    // One AMR frame per sample: 1,500 frames × 20 ms give 30 s.
    const Mp4TrackSetup audio{kMp4TypeAmrNb, 0, 0, 0, 0, 1};
    ASSERT_EQ(Mp4ff_AddTrack(h, &video), kMp4Ok);
    ASSERT_EQ(Mp4ff_AddTrack(h, &audio), kMp4Ok);
    // The sets use a four-byte start code and then a three-byte one. They come back with
    // three-byte codes, 15 bytes in all.
    const std::string sets =
        std::string("\0\0\0\1\x67\x42\x00\x1e\xab", 9) + std::string("\0\0\1\x68\xce\x38\x80", 7);
    for (int n = 0; n < 1500; ++n) {
        // Parameter sets ahead of every key frame: the first go to "avcC".
        const bool key = n % 25 == 0;
        std::string unit = key ? sets : "";
        // A start code, a type byte and 10 + n % 50 letter bytes. Read back, the key samples come
        // without the sets ahead of them, so sample 51 is 3 + 1 + 11 = 15 bytes.
        unit += std::string("\0\0\1", 3) + char(key ? 0x65 : 0x41) +
                std::string(size_t(10 + n % 50), char('a' + n % 26));
        ASSERT_EQ(Mp4ff_WriteVideoSample(h, reinterpret_cast<const uint8_t*>(unit.data()),
                                         uint32_t(unit.size()), 3600, key ? 1 : 0),
                  kMp4Ok);
        // char(n) wraps above 255, so sample 300 ends in byte 44.
        std::string frame(32, char(n));
        frame[0] = 0x3C;
        ASSERT_EQ(Mp4ff_WriteAudioFrame(h, reinterpret_cast<const uint8_t*>(frame.data()), 32),
                  kMp4Ok);
    }
    ASSERT_EQ(Mp4ff_Close(h), kMp4Ok);
}

TEST(Mp4WriterTables, TablesThroughTheTableFileMatchTablesInMemory) {
    const std::string viaFile = TempPath("via_file.3gp"), inMemory = TempPath("in_memory.3gp");
    // The same input written once through the table file and once in memory must give
    // byte-identical files.
    WriteLong(viaFile, 1);
    WriteLong(inMemory, 2);
    if (HasFatalFailure()) return;
    // Only the two outputs remain, so no table file was left behind.
    EXPECT_EQ(FilesIn(std::filesystem::path(viaFile).parent_path().string()), 2u);
    const std::string bytes = ReadAll(viaFile);
    EXPECT_EQ(bytes, ReadAll(inMemory));
    EXPECT_EQ(bytes.substr(8, 16), std::string("3gp6\0\0\3\0"
                                               "3gp6avc1",
                                               16));
    Mp4Handle h = nullptr;
    ASSERT_EQ(Mp4ff_Open(viaFile.c_str(), 0, nullptr, &h), kMp4Ok);
    std::vector<uint8_t> buffer(4096);
    uint32_t size = uint32_t(buffer.size()), time = 0;
    uint8_t key = 0;
    // The first read gives the sets stored in "avcC", as start-code units.
    ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time), kMp4Ok);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), size),
              std::string("\0\0\1\x67\x42\x00\x1e\xab\0\0\1\x68\xce\x38\x80", 15));
    for (uint32_t n = 0; n < 1500; ++n) {
        size = uint32_t(buffer.size());
        ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time), kMp4Ok) << n;
        ASSERT_EQ(size, 3 + 1 + 10 + n % 50) << n;
        // Index 4 is the first letter after the start code and type byte. 4 + n % 7 is at most 10,
        // inside the 10 or more payload bytes.
        EXPECT_EQ(buffer[4 + n % 7], 'a' + n % 26);
        EXPECT_EQ(key, n % 25 == 0 ? 1 : 0) << n;
        // Video time in 90,000-unit steps of 3,600; audio, below, in 160-unit steps at 8,000 a
        // second.
        EXPECT_EQ(time, n * 3600);
        size = uint32_t(buffer.size());
        ASSERT_EQ(Mp4ff_ReadAudioSample(h, buffer.data(), &size, &time), kMp4Ok) << n;
        ASSERT_EQ(size, 32u);
        EXPECT_EQ(buffer[31], uint8_t(n));
        EXPECT_EQ(time, n * 160);
    }
    size = uint32_t(buffer.size());
    EXPECT_EQ(Mp4ff_ReadAudioSample(h, buffer.data(), &size, &time), kMp4End);
    // 30,000 ms is 2,700,000 units at 90,000 a second, and dividing by 3,600 gives sample 750.
    uint32_t ms = 30000;  // exact seek to 30 s: video sample 750
    ASSERT_EQ(Mp4ff_Seek(h, &ms, 3), kMp4Ok);
    size = uint32_t(buffer.size());
    ASSERT_EQ(Mp4ff_ReadVideoSample(h, buffer.data(), &size, &key, &time), kMp4Ok);
    EXPECT_EQ(time, 750u * 3600);
    Mp4ff_Close(h);
#ifdef QX_FFPROBE
    // Runs only when the build supplies ffprobe; the durations are the 60 s and 30 s worked out
    // above.
    const std::string out =
        Probe(QX_FFPROBE, "-show_entries stream=codec_name,nb_frames,duration", viaFile);
    EXPECT_EQ(out,
              "codec_name=h264|duration=60.000000|nb_frames=1500\n"
              "codec_name=amr_nb|duration=30.000000|nb_frames=1500\n");
#endif
}

// Wide-band AMR: frames of type 8 (61 bytes) gathered two to a sample read
// back frame by frame, 20 ms (320 units) apart; AMR-WB+ makes a 3GPP file
// name release 6 with 3gp5 beside it.
TEST(Mp4WriterTables, WideBandAmrTracks) {
    struct Case {
        uint32_t type;
        const char* brands;
    };
    // The brand literals are split after "\0" for the octal-escape reason given at kKinds.
    for (const Case& c : {Case{kMp4TypeAmrWb,
                               "3gp5\0\0\5\0"
                               "3gp53gp4"},
                          Case{kMp4TypeAmrWbPlus,
                               "3gp6\0\0\3\0"
                               "3gp63gp5"}}) {
        const std::string path = TempPath("wide.3gp");
        uint32_t kind = 1;
        Mp4Handle h = nullptr;
        ASSERT_EQ(Mp4ff_Open(path.c_str(), 2, &kind, &h), kMp4Ok);
        // A timescale of 16,000 with two frames per sample.
        const Mp4TrackSetup audio{c.type, 16000, 0, 0, 0, 2};
        ASSERT_EQ(Mp4ff_AddTrack(h, &audio), kMp4Ok);
        // Five frames at two a sample give samples of 2, 2 and 1 frames.
        for (int n = 0; n < 5; ++n) {  // the fifth frame is a sample of its own
            std::string frame(61, char('A' + n));
            frame[0] = 0x44;
            ASSERT_EQ(Mp4ff_WriteAudioFrame(h, reinterpret_cast<const uint8_t*>(frame.data()), 61),
                      kMp4Ok);
        }
        ASSERT_EQ(Mp4ff_Close(h), kMp4Ok);
        EXPECT_EQ(ReadAll(path).substr(8, 16), std::string(c.brands, 16));
        ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, nullptr, &h), kMp4Ok);
        Mp4AudioInfo info{};
        ASSERT_EQ(Mp4ff_GetAudioInfo(h, &info), kMp4Ok);
        EXPECT_EQ(info.type, c.type);
        // 5 frames × 20 ms.
        EXPECT_EQ(info.durationMs, 100u);
        uint8_t buffer[256];
        for (uint32_t n = 0; n < 5; ++n) {
            uint32_t size = sizeof(buffer), time = 0;
            ASSERT_EQ(Mp4ff_ReadAudioSample(h, buffer, &size, &time), kMp4Ok);
            // AMR-WB samples are split back into 61-byte frames 320 units apart.
            if (c.type == kMp4TypeAmrWb) {  // frame by frame
                EXPECT_EQ(size, 61u);
                EXPECT_EQ(time, n * 320);
                EXPECT_EQ(buffer[60], 'A' + n);
            } else {  // whole samples
                // AMR-WB+ comes back one whole sample per read: 122, 122, then 61 bytes, 640 units
                // apart. There are only three samples, so the loop stops after the third.
                EXPECT_EQ(size, n < 2 ? 122u : 61u);
                EXPECT_EQ(time, n * 640);
                if (n == 2) break;
            }
        }
        Mp4ff_Close(h);
    }
}

// Video gets only the parameter sets and no picture, so the file must leave the video track out
// while keeping the audio.
TEST(Mp4WriterTables, TrackWithoutSamplesIsLeftOut) {
    const std::string path = TempPath("sets_only.mp4");
    uint32_t kind = 0;
    Mp4Handle h = nullptr;
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 1, &kind, &h), kMp4Ok);
    const Mp4TrackSetup video{kMp4TypeH264, 0, 64, 48, 0, 0};
    const Mp4TrackSetup audio{kMp4TypeAmrNb, 0, 0, 0, 0, 1};
    ASSERT_EQ(Mp4ff_AddTrack(h, &video), kMp4Ok);
    ASSERT_EQ(Mp4ff_AddTrack(h, &audio), kMp4Ok);
    const uint8_t sets[] = {0, 0, 1, 0x67, 0x42, 0, 0x1e, 0, 0, 1, 0x68, 0xce};
    // Accepted, but a unit holding only the sets makes no sample.
    ASSERT_EQ(Mp4ff_WriteVideoSample(h, sets, sizeof(sets), 3600, 1), kMp4Ok);  // no sample
    // 13 bytes: the first four as given, the rest zero.
    const uint8_t frame[13] = {0x04, 1, 2, 3};
    ASSERT_EQ(Mp4ff_WriteAudioFrame(h, frame, sizeof(frame)), kMp4Ok);
    ASSERT_EQ(Mp4ff_Close(h), kMp4Ok);
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, nullptr, &h), kMp4Ok);
    Mp4VideoInfo info{};
    // The empty video track is absent on reading.
    EXPECT_EQ(Mp4ff_GetVideoInfo(h, &info), kMp4NoVideo);
    uint8_t buffer[64];
    uint32_t size = sizeof(buffer), time = 0;
    EXPECT_EQ(Mp4ff_ReadAudioSample(h, buffer, &size, &time), kMp4Ok);
    EXPECT_EQ(size, 13u);
    Mp4ff_Close(h);
}

// The file opens for writing with no tracks added.
TEST(Mp4WriterTables, WritesAreRefusedWithoutTheirTrackOrOnAReadHandle) {
    const std::string path = TempPath("w.mp4");
    uint32_t kind = 0;
    Mp4Handle h = nullptr;
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 2, &kind, &h), kMp4Ok);
    const uint8_t frame[32] = {0x3C};
    // Writes without a matching track name the missing kind.
    EXPECT_EQ(Mp4ff_WriteAudioFrame(h, frame, 32), kMp4NoAudio);
    EXPECT_EQ(Mp4ff_WriteVideoSample(h, frame, 32, 1, 1), kMp4NoVideo);
    const Mp4TrackSetup mpeg4{kMp4TypeMpeg4Visual, 0, 0, 0, 0, 0};
    // The writer accepts no MPEG-4 visual track.
    EXPECT_EQ(Mp4ff_AddTrack(h, &mpeg4), kMp4BadArgument);
    // The language must be three letters; "eng" is accepted elsewhere.
    EXPECT_EQ(Mp4ff_SetCopyright(h, "EN", "x"), kMp4BadArgument);
    ASSERT_EQ(Mp4ff_Close(h), kMp4Ok);
    // The track-less file still opens for reading.
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, nullptr, &h), kMp4Ok);
    const Mp4TrackSetup amr{kMp4TypeAmrNb, 0, 0, 0, 0, 1};
    // Write calls on a read handle return kMp4WriteMode, the same code reads get on a write
    // handle.
    EXPECT_EQ(Mp4ff_AddTrack(h, &amr), kMp4WriteMode);
    EXPECT_EQ(Mp4ff_WriteAudioFrame(h, frame, 32), kMp4WriteMode);
    Mp4ff_Close(h);
}

}  // namespace
