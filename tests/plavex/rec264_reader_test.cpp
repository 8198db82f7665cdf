// The recorded-stream reader on files made here in both header variants:
// header values, frames, the chunk scan, the marker search across block
// edges, seeking, sizes that would wrap or run backwards, and positions
// past 2 and 4 GiB in sparse files.
#include "rec264_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "media/container.h"
#include "media_bytes.h"
#include "platform/file.h"
#include "platform/file_stream.h"
#include "test_support.h"

namespace {

using namespace plavextest;

// Builds the 40-byte Ri264 header. Byte 0 is the format marker, which defaults to 4, and the
// refusal test shows that 5 is rejected.
Bytes RiHeader(uint32_t marker = 4) {
    Bytes h(40, 0);
    h[0] = uint8_t(marker);
    h[8] = 14;   // 1920 x 1080
    h[12] = 30;  // frame rate
    h[24] = 1;
    h[32] = 1;  // 11025 Hz, two channels, 16 bits
    return h;
}

// Uses EXPECT rather than ASSERT, so a failed write still returns the path, and the open that
// follows then fails. The same name overwrites the earlier file.
std::string WriteFixture(const Bytes& b, const char* name = "rec.264") {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), name);
    EXPECT_TRUE(plat::WriteWholeFile(path, b.data(), b.size()));
    return path;
}

// Closes the context when it goes out of scope. Rec264_Close is also called on null in the refusal
// test, so it must accept null.
struct Rec {
    Rec264Context context;
    explicit Rec(Rec264Context c) : context(c) {}
    ~Rec() { Rec264_Close(context); }
};

// Reads until GetFrame returns nonzero, or until 1000 chunks, so a reader that never ends cannot
// hang the test. last gets the stopping result, which is 0 only if the cap was hit.
std::vector<Chunk> ReadAll(Rec264Context r, int32_t* last = nullptr) {
    std::vector<Chunk> chunks;
    ContainerFrame f;
    int32_t result;
    while ((result = Rec264_GetFrame(r, &f)) == 0 && chunks.size() < 1000) {
        chunks.push_back({f.chunkKind, f.streamNumber, f.keyFlag,
                          uint64_t(f.timeStampHigh) << 32 | f.timeStampLow,
                          Bytes(f.data, f.data + f.size)});
    }
    if (last != nullptr) *last = result;
    return chunks;
}

// 70000 bytes, too many for a 16-bit size.
const Bytes kKey(70000, 0x4B);
const Bytes kP = {1, 2, 3, 4, 5};
const Bytes kAmr(13, 0x3C);

TEST(RecordedStream, Ri264HeaderFramesAndEnd) {
    // The 3 stray bytes after the 40-byte header put the first chunk at 43. The trailing "20xx"
    // makes the read stop with 2 (the end) rather than an error.
    const Bytes file = Cat({RiHeader(), Bytes(3, 0x99), VideoChunk('2', true, kKey, 5000000),
                            AudioChunk('2', '1', kAmr), VideoChunk('2', false, kP, 5040000, 6),
                            Bytes{'2', '0', 'x', 'x'}});
    Rec r(Rec264_Open(WriteFixture(file).c_str()));
    ASSERT_NE(r.context, nullptr);
    ContainerFileInfo info;
    ContainerVideoInfo video;
    ContainerAudioInfo audio;
    ASSERT_EQ(Rec264_GetFileInfo(r.context, &info), 0);
    ASSERT_EQ(Rec264_GetVideoInfo(r.context, &video), 0);
    ASSERT_EQ(Rec264_GetAudioInfo(r.context, &audio), 0);
    EXPECT_STREQ(info.formatName, "Ri264");
    EXPECT_EQ(info.streamCount, 2u);
    EXPECT_EQ(info.videoStream, 0u);
    EXPECT_EQ(info.audioStream, 1u);
    EXPECT_EQ(video.codecFamily, 0u);
    EXPECT_EQ(video.width, 1920u);
    EXPECT_EQ(video.height, 1080u);
    EXPECT_EQ(video.frameRate, 30u);
    EXPECT_EQ(audio.sampleRate, 11025u);
    EXPECT_EQ(audio.channels, 2u);
    EXPECT_EQ(audio.bitRate, 16u * 11025 * 2);
    EXPECT_EQ(Rec264_Tell(r.context), 43u);  // at the first chunk

    int32_t last = 0;
    std::vector<Chunk> chunks = ReadAll(r.context, &last);
    EXPECT_EQ(last, 2);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_TRUE(chunks[0].payload == kKey);
    EXPECT_EQ(chunks[0].key, 1u);
    // The expected times are relative to the first video chunk and ten times larger: 5040000 -
    // 5000000 = 40000 comes back as 400000.
    EXPECT_EQ(chunks[0].timeStamp, 0u);
    EXPECT_EQ(chunks[1].kind, 1u);
    EXPECT_EQ(chunks[1].stream, 1u);
    EXPECT_EQ(chunks[1].key, 1u);
    EXPECT_TRUE(chunks[1].payload == kAmr);
    EXPECT_TRUE(chunks[2].payload == kP);
    EXPECT_EQ(chunks[2].key, 0u);
    EXPECT_EQ(chunks[2].timeStamp, 400000u);
    ContainerFrame f;
    EXPECT_EQ(Rec264_GetFrame(r.context, &f), 2);  // the end stays the end
    // The length is the whole file, trailing bytes included, not just the part that was read.
    EXPECT_EQ(Rec264_GetLength(r.context), file.size());
}

// A recording read while it is written: past the end the reader met, what
// has been added since is read, a chunk only once it is complete.
TEST(RecordedStream, ReadsWhatIsWrittenAfterItsEnd) {
    const Bytes first = Cat({TzHeader(1), VideoChunk('1', true, kKey, 5000000)});
    const Bytes more = Cat({AudioChunk('1', '2', kAmr), VideoChunk('1', false, kP, 5040000)});
    const std::string path = WriteFixture(first, "growing_rec.264");
    Rec r(Rec264_OpenTz264(path.c_str()));
    ASSERT_NE(r.context, nullptr);
    int32_t last = 0;
    EXPECT_EQ(ReadAll(r.context, &last).size(), 1u);
    EXPECT_EQ(last, 2);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // Appends all but the last two bytes of more. The audio chunk is then complete but the P chunk
    // is not, so one pass returns only the audio and stops at the end, 2.
    const size_t half = more.size() - kP.size() / 2;
    out.write(reinterpret_cast<const char*>(more.data()), std::streamsize(half));
    out.flush();
    std::vector<Chunk> chunks = ReadAll(r.context, &last);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_TRUE(chunks[0].payload == kAmr);
    EXPECT_EQ(last, 2);
    out.write(reinterpret_cast<const char*>(more.data() + half),
              std::streamsize(more.size() - half));
    out.flush();
    chunks = ReadAll(r.context, &last);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_TRUE(chunks[0].payload == kP);
    EXPECT_EQ(Rec264_GetLength(r.context), first.size() + more.size());
}

// The bytes of a file in memory read as the file does, in both variants:
// the same records (but the path), frames and key-frame seeks.
TEST(RecordedStream, ReadsFromMemoryAsFromTheFile) {
    using plavex::media::RecordedStreamReader;
    // Four chunks, two of them key frames, shared by both header variants.
    const Bytes chunks =
        Cat({VideoChunk('1', true, kKey, 5000000), AudioChunk('1', '2', kAmr),
             VideoChunk('1', false, kP, 5040000), VideoChunk('1', true, kP, 5080000)});
    // Each variant is paired with the file opener that matches its header.
    const struct {
        Bytes file;
        RecordedStreamReader::Variant variant;
        Rec264Context (*open)(const char*);
    } cases[] = {
        {Cat({RiHeader(), chunks}), RecordedStreamReader::Variant::kRi264, Rec264_Open},
        {Cat({TzHeader(1), chunks}), RecordedStreamReader::Variant::kTz264, Rec264_OpenTz264}};
    for (const auto& c : cases) {
        Rec file(c.open(WriteFixture(c.file).c_str()));
        Rec memory(RecordedStreamReader::OpenMemory(c.file.data(), c.file.size(), c.variant));
        ASSERT_NE(file.context, nullptr);
        ASSERT_NE(memory.context, nullptr);
        ContainerFileInfo a, b;
        ASSERT_EQ(Rec264_GetFileInfo(file.context, &a), 0);
        ASSERT_EQ(Rec264_GetFileInfo(memory.context, &b), 0);
        // A memory reader reports an empty path. The file's path is zeroed before the two records
        // are compared byte for byte.
        EXPECT_STREQ(b.path, "");
        std::memset(a.path, 0, sizeof a.path);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        EXPECT_EQ(Rec264_GetLength(memory.context), c.file.size());
        const std::vector<Chunk> frames = ReadAll(file.context);
        EXPECT_EQ(frames.size(), 4u);
        EXPECT_EQ(ReadAll(memory.context), frames);
        // Seeks to the start, into the middle, and to the end. Both readers must agree on the
        // result, the position they land on and the frames that follow.
        for (uint64_t at : {uint64_t(0), uint64_t(600), uint64_t(c.file.size())}) {
            uint64_t pa = at, pb = at;
            EXPECT_EQ(Rec264_Seek(memory.context, &pb), Rec264_Seek(file.context, &pa)) << at;
            EXPECT_EQ(pb, pa);
            EXPECT_EQ(ReadAll(memory.context), ReadAll(file.context)) << at;
        }
    }
}

TEST(RecordedStream, Tz264HeaderOfTheChannelAndSeek) {
    // The chunks carry the header's channel '5'. The expected positions count from 512: the
    // 48-byte audio chunk, then two 32-byte video chunks, so the big key chunk starts at 624.
    const Bytes file =
        Cat({TzHeader(5), AudioChunk('5', '2', Bytes(40, 7)), VideoChunk('5', true, kP, 100),
             VideoChunk('5', false, kP, 200), VideoChunk('5', true, kKey, 300)});
    const std::string path = WriteFixture(file);
    // The plain opener needs the Ri264 header, so it refuses a Tz264 file.
    EXPECT_EQ(Rec264_Open(path.c_str()), nullptr);  // no "Ri264" marker
    Rec r(Rec264_OpenTz264(path.c_str()));
    ASSERT_NE(r.context, nullptr);
    ContainerFileInfo info;
    ContainerVideoInfo video;
    ContainerAudioInfo audio;
    Rec264_GetFileInfo(r.context, &info);
    Rec264_GetVideoInfo(r.context, &video);
    Rec264_GetAudioInfo(r.context, &audio);
    EXPECT_STREQ(info.formatName, "Tz264");
    EXPECT_EQ(info.durationSeconds, 115u);
    EXPECT_EQ(video.frameRate, 25u);
    EXPECT_EQ(video.width, 352u);
    EXPECT_EQ(audio.codec, 7u);
    EXPECT_EQ(audio.sampleRate, 8000u);
    EXPECT_EQ(audio.bitRate, 128000u);

    uint64_t at = 0;  // searches from 512
    ASSERT_EQ(Rec264_SeekTz264(r.context, &at), 0);
    EXPECT_EQ(at, 512u + 48);
    EXPECT_EQ(Rec264_TellTz264(r.context), at);
    at = 512 + 48 + 1 + 562;  // just past the first key frame
    ASSERT_EQ(Rec264_SeekTz264(r.context, &at), 0);
    EXPECT_EQ(at, 512u + 48 + 32 + 32);
    std::vector<Chunk> chunks = ReadAll(r.context);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_TRUE(chunks[0].payload == kKey);
    // (300 - 100) x 10: the time relative to the first video chunk, tenfold as in the Ri264 case.
    EXPECT_EQ(chunks[0].timeStamp, 2000u);
    // A seek past the end fails with -1 and leaves the read position where it was. A null context
    // gives 3 instead.
    at = file.size() + 1000;
    const uint64_t before = Rec264_TellTz264(r.context);
    EXPECT_EQ(Rec264_SeekTz264(r.context, &at), -1);
    EXPECT_EQ(Rec264_TellTz264(r.context), before);
    EXPECT_EQ(Rec264_Seek(nullptr, &at), 3);
}

TEST(RecordedStream, HeadersOfTheWrongKindAreRefused) {
    // Flipping one bit at byte 85 is the "magic changed" case for the Tz264 opener.
    Bytes tz = Cat({TzHeader(0), VideoChunk('0', true, kP, 0)});
    tz[85] ^= 1;
    const struct {
        const char* name;
        Bytes file;
        bool tz;
    } cases[] = {
        {"format marker 5", Cat({RiHeader(5), VideoChunk('0', true, kP, 0)}), false},
        {"magic changed", tz, true},
        {"no chunk marker", Cat({RiHeader(), Bytes(20000, 0x30)}), false},
        {"short header", Bytes(30, 4), false},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFixture(c.file);
        Rec264Context r = c.tz ? Rec264_OpenTz264(path.c_str()) : Rec264_Open(path.c_str());
        EXPECT_EQ(r, nullptr) << c.name;
        Rec264_Close(r);
    }
    // Empty and null paths both give null rather than a context.
    EXPECT_EQ(Rec264_Open(""), nullptr);
    EXPECT_EQ(Rec264_Open(nullptr), nullptr);
}

// The first chunk's marker straddles the search blocks of 8 KiB, and a
// key-frame marker straddles the seek's windows.
TEST(RecordedStream, MarkersAcrossBlockEdgesAreFound) {
    // Each filler length puts the first chunk at 40 + lead. The values lie a few bytes either side
    // of 8192 and of 512, so a marker can start in one search block and finish in the next.
    for (size_t lead : {8192u - 7, 8192u - 3, 8192u - 1, 8192u, 8192u + 5, 512u - 3}) {
        const Bytes file = Cat({RiHeader(), Bytes(lead, 0x20), VideoChunk('1', true, kP, 0),
                                VideoChunk('1', false, kP, 1)});
        Rec r(Rec264_Open(WriteFixture(file).c_str()));
        ASSERT_NE(r.context, nullptr) << lead;
        EXPECT_EQ(Rec264_Tell(r.context), 40 + lead);
        EXPECT_EQ(ReadAll(r.context).size(), 2u) << lead;
        // A seek from just inside the filler must find the same first chunk as the open did.
        uint64_t at = 41;
        ASSERT_EQ(Rec264_Seek(r.context, &at), 0) << lead;
        EXPECT_EQ(at, 40 + lead);
    }
}

// Sizes that wrap or run backwards: an error or the end, never a frame of
// the wrong size, never a loop.
TEST(RecordedStream, SizesThatWouldWrapAreErrors) {
    // Each bad chunk follows one good chunk, so exactly one frame is read. The stopping result
    // tells the cases apart: 1 for a size refused, 2 for an audio codec '0', which reads as the
    // end.
    const struct {
        const char* name;
        Bytes chunk;
        int32_t result;
    } cases[] = {
        {"video size rounds up past 4 GiB", VideoChunk('0', true, kP, 0, 0, 0xFFFFFFFCu), 1},
        {"video size 2^31", VideoChunk('0', true, kP, 0, 0, 0x80000000u), 1},
        {"audio size whose padding wraps", AudioChunk('0', '3', kP, 0xFFFAu), 1},
        {"audio high bits", AudioChunk('0', '3', kP, 0x0001FFFFu), 1},
        {"audio codec 0", AudioChunk('0', '0', kP), 2},
    };
    for (const auto& c : cases) {
        const Bytes file =
            Cat({RiHeader(), VideoChunk('0', true, kP, 0), c.chunk, VideoChunk('0', true, kP, 9)});
        Rec r(Rec264_Open(WriteFixture(file).c_str()));
        ASSERT_NE(r.context, nullptr) << c.name;
        int32_t last = 0;
        EXPECT_EQ(ReadAll(r.context, &last).size(), 1u) << c.name;
        EXPECT_EQ(last, c.result) << c.name;
    }
}

// Chunks claiming close to 4 GiB each put the last one past 7 GiB (a sparse
// file): the scan counts all three, a seek by byte position finds the last.
TEST(RecordedStream, PositionsPastFourGibibytes) {
    // 0xF0000000 is 4026531840 bytes. Two such claims put the third chunk near 7.5 GiB.
    constexpr uint32_t kHuge = 0xF0000000u;
    const Bytes first = VideoChunk('0', true, kP, 1000, 0, kHuge);
    // first.size() - 8 leaves out the padded 5-byte payload, so the next chunk begins right after
    // the first header plus the claimed size.
    const int64_t second = 40 + int64_t(first.size()) - 8 + kHuge;  // payload rounded: no pad
    const Bytes secondHead = VideoChunk('0', false, kP, 2000, 0, kHuge);
    const int64_t third = second + int64_t(secondHead.size()) - 8 + kHuge;
    const Bytes last = VideoChunk('0', true, kKey, 3000);
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "huge.264");
    {
        plat::FileStream out;
        ASSERT_TRUE(out.Open(path, plat::FileStream::Mode::kCreate));
        // Only the chunk headers are written, and the seeks between them leave holes, which keeps
        // the file sparse on disk.
        const Bytes head = Cat({RiHeader(), Bytes(first.begin(), first.end() - 8)});
        ASSERT_TRUE(out.Write(head.data(), head.size()));
        ASSERT_TRUE(out.Seek(second, plat::SeekFrom::kBegin));
        ASSERT_TRUE(out.Write(secondHead.data(), secondHead.size() - 8));
        ASSERT_TRUE(out.Seek(third, plat::SeekFrom::kBegin));
        ASSERT_TRUE(out.Write(last.data(), last.size()));
    }
    {
        Rec r(Rec264_Open(path.c_str()));
        ASSERT_NE(r.context, nullptr);
        EXPECT_EQ(Rec264_GetLength(r.context), uint64_t(third) + last.size());
        ContainerFrame f;
        EXPECT_EQ(Rec264_GetFrame(r.context, &f), 1);  // far larger than any frame
        uint64_t at = uint64_t(third) - 50;
        // Starting 50 bytes before the third chunk, the seek lands on its exact start past 7 GiB.
        ASSERT_EQ(Rec264_Seek(r.context, &at), 0);
        EXPECT_EQ(at, uint64_t(third));
        EXPECT_EQ(Rec264_Tell(r.context), uint64_t(third));
        const std::vector<Chunk> chunks = ReadAll(r.context);
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_TRUE(chunks[0].payload == kKey);
        // (3000 - 1000) x 10: the time is still measured from the first chunk, although the read
        // began at the third.
        EXPECT_EQ(chunks[0].timeStamp, 20000u);
    }
    // Removes the sparse file of several GiB so it does not stay in the scratch directory.
    EXPECT_TRUE(plat::RemoveFile(path));
}

}  // namespace
