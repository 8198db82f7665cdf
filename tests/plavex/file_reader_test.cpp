// The file readers: the code and codec tables, the raw H.264 reader's
// blocks and sequence-parameter-set search, bounded copies, and the reader
// manager on every container kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_reader_manager.h"
#include "file_test_parts.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

using namespace plavex;
using plavextest::FixturePath;

// Checks the reader layer below the player: the tables that turn reader codes into player error
// and codec codes, the bounded copy into fixed record fields, the raw H.264 reader on files
// written for each test, and CReaderManager on the stored fixtures. WriteScratch puts a test's
// bytes in the scratch directory and returns the path even when the write fails, so the failed
// expectation marks the test. The manager tests follow the order the manager needs: Init with the
// three attribute records, then Open, then ReadFrame or SeekTime. Open fills those same records,
// and later calls read them back.
std::string WriteScratch(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), name);
    EXPECT_TRUE(plat::WriteWholeFile(path, bytes.data(), bytes.size()));
    return path;
}

// Every reader code maps to a player code: zero passes through, and several codes, including the
// unlisted 0xFFFFFFFF, fold into QX_PLAYER_ERR_READER.
TEST(FileReaderTables, ErrorMap) {
    const std::pair<uint32_t, int32_t> full[] = {
        {0, 0},
        {0x80000001u, QX_PLAYER_ERR_INVALID_ARG},
        {0x80000002u, int32_t(0xA188800F)},
        {0x80000003u, QX_PLAYER_ERR_NULL_PTR},
        {0x80000004u, QX_PLAYER_ERR_UNSUPPORTED},
        {0x80000005u, QX_PLAYER_ERR_READER},
        {0x80000006u, QX_PLAYER_ERR_STREAM_AUDIO},
        {0x80000007u, QX_PLAYER_ERR_STREAM_VIDEO},
        {0x80000008u, QX_PLAYER_ERR_NO_READER},
        {0x80000009u, QX_PLAYER_ERR_READER},
        {0x8000000Au, QX_PLAYER_ERR_SEEK_RANGE},
        {0x8000000Bu, QX_PLAYER_ERR_SEEK},
        {0x80000012u, QX_PLAYER_ERR_OPEN_FILE},
        {0x80000013u, QX_PLAYER_ERR_END_OF_FILE},
        {0x80000014u, QX_PLAYER_ERR_READ},
        {0x80000015u, QX_PLAYER_ERR_PARSE},
        {0x80000016u, QX_PLAYER_ERR_READER},
        {0xFFFFFFFFu, QX_PLAYER_ERR_READER},
    };
    // The casts hand the codes to the maps as signed values, so each code with its high bit set
    // arrives negative.
    for (const auto& [module, player] : full) EXPECT_EQ(MapReaderCode(int32_t(module)), player);
    // The MP4 source's map knows fewer codes.
    EXPECT_EQ(MapMp4ReaderCode(int32_t(0x80000004u)), QX_PLAYER_ERR_UNSUPPORTED);
    EXPECT_EQ(MapMp4ReaderCode(int32_t(0x80000013u)), QX_PLAYER_ERR_END_OF_FILE);
    // Codes that the full map turns into stream-audio and parse errors fall to
    // QX_PLAYER_ERR_READER here.
    EXPECT_EQ(MapMp4ReaderCode(int32_t(0x80000006u)), QX_PLAYER_ERR_READER);
    EXPECT_EQ(MapMp4ReaderCode(int32_t(0x80000015u)), QX_PLAYER_ERR_READER);
    // Its file still being written waits for data.
    EXPECT_EQ(MapMp4ReaderCode(int32_t(0x80000016u)), QX_PLAYER_ERR_NEED_DATA);
}

TEST(FileReaderTables, CodecTypes) {
    const int32_t container[] = {4, 3, 5, 7};
    // Position i of each array is the type expected for code i, so container code 1 gives 3 and
    // MP4 code 1 gives 5.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(ContainerVideoType(i), container[i]);
    // Audio codes are matched in pairs, and two codes, 8 and 10, give the same type 10.
    const std::pair<uint32_t, int32_t> audio[] = {{4, 5},  {5, 1}, {6, 2},  {7, 4},
                                                  {8, 10}, {9, 3}, {10, 10}};
    for (const auto& [code, type] : audio) EXPECT_EQ(ContainerAudioType(code), type) << code;
    const int32_t mp4[] = {4, 5, 3, 7};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Mp4VideoType(i), mp4[i]);
    // The ASF table has five entries, and its first and last both give 7.
    const int32_t asf[] = {7, 4, 3, 5, 7};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(AsfVideoType(i), asf[i]);
    const std::pair<uint32_t, int32_t> asfAudio[] = {{7, 4},  {8, 1},  {9, 2},  {10, 8},
                                                     {11, 5}, {12, 7}, {13, 10}};
    for (const auto& [code, type] : asfAudio) EXPECT_EQ(AsfAudioType(code), type) << code;
}

// Copies into the record's fixed fields never run past them, whatever the
// source holds, and always end in a terminator.
TEST(FileReaderTables, BoundedCopies) {
    char field[8];
    // The field is filled with 'x' first, so a copy that left out its terminator would show as
    // extra characters or a read past the field.
    std::memset(field, 'x', sizeof field);
    // The 17-byte source is cut to 7 characters plus the terminator in the 8-byte field.
    CopyBounded(field, sizeof field, "a long path name", 17);
    EXPECT_STREQ(field, "a long ");
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    // With a length of 4 and no terminator in the source, the copy stops at the length and
    // terminates the result itself.
    CopyBounded(field, sizeof field, unterminated, sizeof unterminated);
    EXPECT_STREQ(field, "abcd");
    // A null source with length 0 leaves an empty string.
    CopyBounded(field, sizeof field, nullptr, 0);
    EXPECT_STREQ(field, "");
}

TEST(RawH264Reader, BlocksThenEnd) {
    // The filler bytes hold no start code, and the test expects exactly two full blocks from these
    // 20480 bytes before the end of the file.
    std::vector<uint8_t> bytes(20480, 0x55);
    const std::string path = WriteScratch("blocks.h264", bytes);
    auto reader = MakeFileReader(ReaderKind::kRawH264);
    ASSERT_EQ(reader->Open(path.c_str()), 0);
    MediaFrameRecord f{};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(reader->ReadFrame(&f), 0);
        // The raw reader hands out plain blocks: each is on stream 1, shown, and never marked key.
        EXPECT_EQ(f.length, kRawReadBytes);
        EXPECT_EQ(f.streamNumber, 1u);
        EXPECT_EQ(f.keyFlag, 0u);
        EXPECT_EQ(f.displayFlag, 1u);
    }
    EXPECT_EQ(reader->ReadFrame(&f), QX_PLAYER_ERR_END_OF_FILE);
    // Rewind goes back to the first block, so reading works again after the end.
    EXPECT_EQ(reader->Rewind(), 0);
    EXPECT_EQ(reader->ReadFrame(&f), 0);
    EXPECT_EQ(reader->ReadFrame(nullptr), QX_PLAYER_ERR_NULL_PTR);
    // This reader does not offer a time seek, and the call returns -1.
    EXPECT_EQ(reader->SeekTime(0, 0), -1);
}

// A sequence parameter set at the very start: the file is positioned at 0,
// not one byte before it. Others one byte early (a four-byte start code is
// read whole), found across the scan's window edges; none beyond the last.
TEST(RawH264Reader, ByteSeekFindsSequenceParameterSets) {
    std::vector<uint8_t> bytes(4000, 0x11);
    // Each position gets a three-byte start code and 0x67, the H.264 header byte of a sequence
    // parameter set; the rest are filler bytes.
    const size_t sps[] = {0, 510, 1500};
    for (size_t at : sps) {
        bytes[at] = 0, bytes[at + 1] = 0, bytes[at + 2] = 1, bytes[at + 3] = 0x67;
    }
    const std::string path = WriteScratch("sps.h264", bytes);
    auto reader = MakeFileReader(ReaderKind::kRawH264);
    ASSERT_EQ(reader->Open(path.c_str()), 0);
    // The search starts 50 bytes before the target. 560 searches from 510 and lands at 509, the
    // start of a four-byte start code. 561 searches from 511, misses that code and reaches 1499.
    // 1600 searches from 1550 and finds none. A target below 51, even 1, searches from 0 and lands
    // exactly at 0.
    const std::pair<uint64_t, int64_t> cases[] = {
        {40, 0},                  // below 51: from 0
        {1, 0},      {560, 509},  // 560 - 50 = 510: the start code itself
        {561, 1499},              // across a window edge
        {1600, -1},               // beyond the last
    };
    for (const auto& [target, expected] : cases) {
        uint64_t position = target;
        // SeekBytePos writes the found position back through the pointer; on a failed search only
        // the -1 is checked.
        const int32_t r = reader->SeekBytePos(&position);
        if (expected < 0) {
            EXPECT_EQ(r, -1) << target;
            continue;
        }
        ASSERT_EQ(r, 0) << target;
        EXPECT_EQ(position, uint64_t(expected)) << target;
        uint64_t at = 0;
        ASSERT_EQ(reader->GetBytePos(&at), 0);
        EXPECT_EQ(at, uint64_t(expected));
    }
    uint64_t length = 0;
    // The length is the byte count written, 4000.
    ASSERT_EQ(reader->GetFileLength(&length), 0);
    EXPECT_EQ(length, bytes.size());
}

TEST(RawH264Reader, LongPathIsCutToTheRecord) {
    if (qxtest::kWindows) GTEST_SKIP() << "the host refuses paths this long";
    const std::string dir = qxtest::ScratchDir();
    std::string name(200, 'n');
    name += ".264";
    std::string path = plat::JoinPath(dir, name);
    std::vector<uint8_t> bytes(100, 0);
    ASSERT_TRUE(plat::WriteWholeFile(path, bytes.data(), bytes.size()));
    // The repeated "/." steps lead back to the same directory, which gives an openable path of
    // over 600 characters to the 204-character name.
    std::string longer = dir;
    while (longer.size() < 600) longer += "/.";
    longer += "/" + name;
    auto reader = MakeFileReader(ReaderKind::kRawH264);
    ASSERT_EQ(reader->Open(longer.c_str()), 0);
    QX_PLAYER_FileAttr attr;
    // The record is filled with 'x' so that strlen stops only at a terminator GetFileAttr wrote
    // itself; its place shows the path was cut to the field, one byte short of the field's size.
    std::memset(&attr, 'x', sizeof attr);
    ASSERT_EQ(reader->GetFileAttr(&attr), 0);
    EXPECT_EQ(std::strlen(attr.FilePath), sizeof attr.FilePath - 1);
    // For this raw file the expected duration equals its 100 bytes, and the file is marked
    // seekable.
    EXPECT_EQ(attr.DurationSeconds, 100);
    EXPECT_EQ(attr.Seekable, 1);
}

// One fixture with what Open must leave in the records: the format name, whether the manager works
// by byte position, and the video and audio type codes.
struct ContainerCase {
    const char* file;
    const char* format;
    bool byteAddressed;
    int32_t videoType, audioType;
};

class ReaderManagerKinds : public ::testing::TestWithParam<ContainerCase> {};

// Each container opens in its adapter, fills the records and hands out
// every frame with its kind up to the end of the file.
TEST_P(ReaderManagerKinds, OpensAndReadsToTheEnd) {
    const ContainerCase c = GetParam();
    QX_PLAYER_FileAttr file{};
    // Video attributes are preset before Init as a caller would set them; the expected types are
    // what the records hold after Open.
    QX_PLAYER_VideoAttr video{QX_PLAYER_VIDEO_H264, 144, 176, 2000000, 25};
    QX_PLAYER_AudioAttr audio{};
    CReaderManager manager;
    // Init must come before Open, which then fills these three records through the pointers Init
    // received.
    ASSERT_EQ(manager.Init(&file, &video, &audio), 0);
    ASSERT_EQ(manager.Open(FixturePath(c.file).c_str()), 0);
    EXPECT_STREQ(file.FormatName, c.format);
    EXPECT_EQ(manager.ByteAddressed(), c.byteAddressed);
    EXPECT_EQ(video.Type, c.videoType);
    EXPECT_EQ(audio.Type, c.audioType);
    CMediaBuffer frame;
    int videoFrames = 0, r = 0;
    // The cap of 100000 reads makes a reader that never reports an end fail instead of hanging.
    for (int i = 0; i < 100000 && (r = manager.ReadFrame(&frame)) == 0; ++i) {
        // Each frame carries one of the three kinds, and only video frames are counted.
        ASSERT_TRUE(frame.frame.streamNumber == kFrameVideo ||
                    frame.frame.streamNumber == kFrameAudio ||
                    frame.frame.streamNumber == kFrameOther);
        if (frame.frame.streamNumber == kFrameVideo) ++videoFrames;
    }
    EXPECT_TRUE(r == QX_PLAYER_ERR_END_OF_FILE || r == QX_PLAYER_ERR_READ) << std::hex << r;
    EXPECT_GT(videoFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReaderManagerKinds,
    ::testing::Values(ContainerCase{"file_alaw.avi", "avi", false, 4, 1},
                      ContainerCase{"ffmpeg_mjpeg.avi", "avi", false, 5, 10},
                      ContainerCase{"file_aac.mp4", "mp4", false, 4, 10},
                      ContainerCase{"file_alaw.asf", "ASF File Format", false, 4, 1},
                      ContainerCase{"live_baseline.264", "Raw video data", true, 4, 10}),
    [](const auto& info) { return qxtest::CaseName(info.param.file); });

// A time seek (to 0.834 s) marks the frames before the target (in whole tenths of a
// second) as not to be shown, and only those.
TEST(ReaderManager, TimeSeekMarksFramesBeforeTheTarget) {
    QX_PLAYER_FileAttr file{};
    QX_PLAYER_VideoAttr video{};
    QX_PLAYER_AudioAttr audio{};
    CReaderManager manager;
    manager.Init(&file, &video, &audio);
    ASSERT_EQ(manager.Open(FixturePath("file_alaw.asf").c_str()), 0);
    // The 834 ms target holds 8 whole tenths, because timeStamp / 1000000 counts tenths of a
    // second.
    ASSERT_EQ(manager.SeekTime(1, 834), 0);
    CMediaBuffer frame;
    bool reached = false;
    while (manager.ReadFrame(&frame) == 0) {
        // A frame stamped 7999999 gives 7 and must be hidden; one stamped 8000000 gives 8 and must
        // be shown.
        const bool before = frame.frame.timeStamp / 1000000 < 8;
        // Until the first frame at or past the target, each frame must be hidden; from that frame
        // on, each one must be shown, whatever its stamp.
        if (!reached) {
            if (before) {
                EXPECT_EQ(frame.frame.displayFlag, 0u) << frame.frame.timeStamp;
                continue;
            }
            reached = true;
        }
        EXPECT_EQ(frame.frame.displayFlag, 1u) << frame.frame.timeStamp;
    }
    // The target must be reached, so at least one frame is checked as shown.
    EXPECT_TRUE(reached);
    // The manager reads Seekable from the record passed to Init, so clearing it after Open makes
    // the next time seek fail.
    file.Seekable = 0;
    EXPECT_EQ(manager.SeekTime(1, 0), QX_PLAYER_ERR_SEEK);
}

TEST(ReaderManager, RefusalsAndMissingFiles) {
    CReaderManager manager;
    QX_PLAYER_FileAttr file{};
    QX_PLAYER_VideoAttr video{};
    QX_PLAYER_AudioAttr audio{};
    // A null record is refused, and the later Init with all three records succeeds.
    EXPECT_EQ(manager.Init(nullptr, &video, &audio), QX_PLAYER_ERR_NULL_PTR);
    ASSERT_EQ(manager.Init(&file, &video, &audio), 0);
    CMediaBuffer frame;
    // Reading before any Open is refused with QX_PLAYER_ERR_NULL_PTR.
    EXPECT_EQ(manager.ReadFrame(&frame), QX_PLAYER_ERR_NULL_PTR);
    EXPECT_EQ(manager.Open("no/such/file.avi"), QX_PLAYER_ERR_OPEN_FILE);
}

}  // namespace
