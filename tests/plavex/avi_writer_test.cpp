// The AVI writer's file layout byte by byte, the index in a temporary file
// of each writer's own, the audio timing fields, and the labels of the
// streams given at open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/container.h"
#include "media_bytes.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

using namespace plavextest;

const ContainerVideoInfo kVideo = {0, 144, 176, 0, 25};
const ContainerAudioInfo kAlaw = {5, 8000, 8, 64000, 1, 1, {0, 0, 0}};

int WriteFrame(AviWriterHandle w, uint32_t kind, const Bytes& data, uint32_t type = 0) {
    WriterFrame f{};
    f.data = data.data();
    f.size = uint32_t(data.size());
    f.kind = kind;
    f.frameType = type;
    return AviWriter_WriteFrame(w, &f);
}

size_t EntriesIn(const std::string& dir) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

// Where the JUNK chunk stands follows from the stream lists written; frame
// counts and sizes from the frames.
TEST(AviWriter, HeaderLayoutFollowsTheStreamsGivenAtOpen) {
    const struct {
        bool video, audio;
        uint32_t junkAt, streams;
        const char* firstList;
    } cases[] = {
        {true, true, 314, 2, "vids"}, {true, false, 212, 1, "vids"}, {false, true, 190, 1, "auds"}};
    for (const auto& c : cases) {
        const std::string dir = qxtest::ScratchDir();
        const std::string path = plat::JoinPath(dir, "rec.avi");
        AviWriterHandle w =
            AviWriter_Open(path.c_str(), c.video ? &kVideo : nullptr, c.audio ? &kAlaw : nullptr);
        ASSERT_NE(w, nullptr);
        if (c.video) {
            EXPECT_EQ(WriteFrame(w, 1, Bytes(5, 0xAB), 1), 0);  // odd: one pad byte
            EXPECT_EQ(WriteFrame(w, 1, Bytes(8, 0xCD), 0), 0);
        }
        if (c.audio) {
            EXPECT_EQ(WriteFrame(w, 2, Bytes(320, 0x55)), 0);
        }
        EXPECT_EQ(WriteFrame(w, 7, Bytes(3, 1)), 0);  // other kinds: ignored
        EXPECT_EQ(AviWriter_Finish(w), 0);

        const Bytes f = ReadFile(path);
        const uint32_t frames = (c.video ? 2 : 0) + (c.audio ? 1 : 0);
        const uint32_t movi = (c.video ? 14 + 16 : 0) + (c.audio ? 328 : 0);
        ASSERT_EQ(f.size(), 512u + movi + 8 + 16 * frames);
        EXPECT_EQ(Text(f, 0), "RIFF");
        EXPECT_EQ(Get32(f, 4), f.size() - 8);
        EXPECT_EQ(Get32(f, 16), 480u);
        EXPECT_EQ(Get32(f, 32 + 16), c.video ? 2u : 0u);  // total frames = video frames
        EXPECT_EQ(Get32(f, 32 + 24), c.streams);
        EXPECT_EQ(Text(f, 88 + 20), c.firstList);
        EXPECT_EQ(Text(f, c.junkAt), "JUNK");
        EXPECT_EQ(Get32(f, c.junkAt + 4), 492 - c.junkAt);
        EXPECT_EQ(Text(f, 500), "LIST");
        EXPECT_EQ(Get32(f, 504), movi + 4);
        EXPECT_EQ(Text(f, 508), "movi");
        const size_t idx = 512 + movi;
        EXPECT_EQ(Text(f, idx), "idx1");
        EXPECT_EQ(Get32(f, idx + 4), 16 * frames);
        // The first chunk's index offset is 4, counted from "movi".
        EXPECT_EQ(Get32(f, idx + 8 + 8), 4u);
        if (c.video) {
            EXPECT_EQ(Text(f, 512), "00dc");
            EXPECT_EQ(f[512 + 8 + 5], 0);  // the pad byte
            EXPECT_EQ(Get32(f, idx + 8 + 4), 0x10u);
            EXPECT_EQ(Get32(f, idx + 8 + 12), 5u);
            EXPECT_EQ(Get32(f, idx + 24 + 4), 0u);   // not a key frame
            EXPECT_EQ(Get32(f, idx + 24 + 8), 18u);  // 4 + 8 + 5 + 1
        }
        if (c.audio) {
            // Audio chunks carry the number of the audio stream's list.
            EXPECT_EQ(Text(f, 512 + (c.video ? 30 : 0)), c.video ? "01wb" : "00wb");
        }
        EXPECT_EQ(EntriesIn(dir), 1u) << "the index file is gone";
    }
}

TEST(AviWriter, AudioIsTimedByBlocksAndBytesPerSecond) {
    const struct {
        ContainerAudioInfo audio;
        uint32_t scale, rate, tag;
    } cases[] = {
        {kAlaw, 1, 8000, 6},
        {{7, 8000, 16, 16000, 2, 1, {0, 0, 0}}, 2, 2000, 320},
        {{4, 8000, 16, 12200, 0, 1, {0, 0, 0}}, 2, 1525, 31266},
        {{10, 8000, 8, 0, 1, 1, {0, 0, 0}}, 1, 8000, 0},
    };
    for (const auto& c : cases) {
        const std::string path = plat::JoinPath(qxtest::ScratchDir(), "a.avi");
        AviWriterHandle w = AviWriter_Open(path.c_str(), nullptr, &c.audio);
        ASSERT_NE(w, nullptr);
        for (int k = 0; k < 3; ++k) WriteFrame(w, 2, Bytes(8 * c.scale * 40, 1));
        AviWriter_Close(w);
        const Bytes f = ReadFile(path);
        EXPECT_EQ(Get32(f, 88 + 40), c.scale);
        EXPECT_EQ(Get32(f, 88 + 44), c.rate);
        EXPECT_EQ(Get32(f, 88 + 52), 3u * 8 * 40) << "length in blocks";
        EXPECT_EQ(Get32(f, 88 + 64), c.scale);
        EXPECT_EQ(f[88 + 84] | f[88 + 85] << 8, int(c.tag));
        EXPECT_EQ(Get32(f, 88 + 92), c.rate);
    }
}

TEST(AviWriter, MjpegIsLabelledMjpg) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "m.avi");
    const ContainerVideoInfo mjpeg = {2, 480, 640, 0, 0};
    AviWriterHandle w = AviWriter_Open(path.c_str(), &mjpeg, nullptr);
    ASSERT_NE(w, nullptr);
    AviWriter_Close(w);
    const Bytes f = ReadFile(path);
    EXPECT_EQ(Text(f, 88 + 24), "MJPG");
    EXPECT_EQ(Text(f, 88 + 100), "MJPG");
    EXPECT_EQ(Get32(f, 32), 40000u);  // frame rate 0 reads as 25
    EXPECT_EQ(Get32(f, 88 + 44), 25000u);
}

// Each writer keeps its index apart, in the recording's folder, and leaves
// nothing behind; the current folder is never written.
TEST(AviWriter, WritersOpenAtOnceKeepTheirIndexesApart) {
    const std::string dir = qxtest::ScratchDir();
    const std::string a = plat::JoinPath(dir, "a.avi"), b = plat::JoinPath(dir, "b.avi");
    AviWriterHandle wa = AviWriter_Open(a.c_str(), &kVideo, nullptr);
    AviWriterHandle wb = AviWriter_Open(b.c_str(), &kVideo, &kAlaw);
    ASSERT_NE(wa, nullptr);
    ASSERT_NE(wb, nullptr);
    for (int k = 0; k < 50; ++k) {
        WriteFrame(wa, 1, Bytes(100 + k, uint8_t(k)), k % 10 == 0);
        WriteFrame(wb, 2, Bytes(320, uint8_t(k)));
        WriteFrame(wb, 1, Bytes(7, uint8_t(k)), 1);
    }
    EXPECT_EQ(AviWriter_Finish(wa), 0);
    EXPECT_EQ(AviWriter_Finish(wb), 0);
    EXPECT_EQ(EntriesIn(dir), 2u);
    EXPECT_FALSE(plat::FileExists("avi_idx.dat"));

    for (const std::string& path : {a, b}) {
        const Bytes f = ReadFile(path);
        const size_t idx = 512 + Get32(f, 504) - 4;
        ASSERT_EQ(Text(f, idx), "idx1");
        const uint32_t entries = Get32(f, idx + 4) / 16;
        EXPECT_EQ(entries, path == a ? 50u : 100u);
        // Every entry names the chunk at its offset, with its size.
        for (uint32_t e = 0; e < entries; ++e) {
            const size_t at = idx + 8 + 16 * e;
            const size_t chunk = 508 + Get32(f, at + 8);
            EXPECT_EQ(Get32(f, chunk), Get32(f, at));
            EXPECT_EQ(Get32(f, chunk + 4), Get32(f, at + 12));
        }
    }
}

TEST(AviWriter, RefusesWhatItCannotWrite) {
    const std::string dir = qxtest::ScratchDir();
    const std::string path = plat::JoinPath(dir, "x.avi");
    EXPECT_EQ(AviWriter_Open(nullptr, &kVideo, nullptr), nullptr);
    EXPECT_EQ(AviWriter_Open(path.c_str(), nullptr, nullptr), nullptr);
    EXPECT_EQ(AviWriter_Open(plat::JoinPath(dir, "no/such/x.avi").c_str(), &kVideo, nullptr),
              nullptr);
    EXPECT_EQ(AviWriter_WriteFrame(nullptr, nullptr), -1);
    EXPECT_EQ(AviWriter_Finish(nullptr), -1);
    AviWriter_Close(nullptr);
    ASSERT_TRUE(plat::WriteWholeFile(path, "mine", 4));
    EXPECT_EQ(AviWriter_OpenEx(path.c_str(), &kVideo, nullptr, AVI_WRITER_CREATE_NEW), nullptr);
    EXPECT_EQ(ReadFile(path), Bytes({'m', 'i', 'n', 'e'}));
    EXPECT_EQ(EntriesIn(dir), 1u);
}

}  // namespace

namespace {

// More than 2 GiB of frames (the largest live size, 300 times): the closing
// header and the index land where they belong, and the reader's index seek
// reaches the last frame. Where a 32-bit position wraps, the index would
// overwrite the frames at offset 512.
TEST(AviWriter, IndexLandsAtTheEndPastTwoGibibytes) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "long.avi");
    const ContainerVideoInfo video = {0, 1080, 1920, 0, 25};
    AviWriterHandle w = AviWriter_Open(path.c_str(), &video, nullptr);
    ASSERT_NE(w, nullptr);
    Bytes frame(7558399, 0x5A);
    for (int n = 0; n < 300; ++n) {
        frame[0] = uint8_t(n);
        WriterFrame f{};
        f.data = frame.data();
        f.size = uint32_t(frame.size());
        f.kind = 1;
        f.frameType = 1;
        ASSERT_EQ(AviWriter_WriteFrame(w, &f), 0) << n;
    }
    const uint64_t expected = AviWriter_FileBytes(w);
    ASSERT_GT(expected, uint64_t(1) << 31);
    ASSERT_EQ(AviWriter_Finish(w), 0);
    EXPECT_EQ(uint64_t(plat::FileSize(path)), expected);

    AviReaderContext r = AviReader_Open(path.c_str());
    ASSERT_NE(r, nullptr);
    ContainerFrame f;
    ASSERT_EQ(AviReader_ReadChunk(r, &f), 0);
    EXPECT_EQ(f.data[0], 0);
    ASSERT_EQ(AviReader_Seek(r, 299 * 40, 0), 0);
    ASSERT_EQ(AviReader_ReadChunk(r, &f), 0);
    EXPECT_EQ(f.size, frame.size());
    EXPECT_EQ(f.data[0], 299 % 256);
    EXPECT_EQ(AviReader_ReadChunk(r, &f), 1);  // then the index
    AviReader_Close(r);
    EXPECT_TRUE(plat::RemoveFile(path));
}

}  // namespace
