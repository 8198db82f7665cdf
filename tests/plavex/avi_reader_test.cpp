// The AVI reader on files of ffmpeg and of our writer, on damaged headers
// and sizes, on a frame larger than 1 MiB, and past 2 and 4 GiB in sparse
// files (where a 32-bit position would wrap).
#include "avi_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "media/container.h"
#include "media_bytes.h"
#include "platform/file.h"
#include "platform/file_stream.h"
#include "test_support.h"

namespace {

using namespace plavextest;

// Fixture files live under the test binary's tree.
std::string Fixture(const std::string& name) {
    return qxtest::BinaryPath("tests/plavex/fixtures/" + name);
}

// Closes the context on scope exit. This also happens when Open failed and context is null.
struct Reader {
    AviReaderContext context;
    explicit Reader(const std::string& path) : context(AviReader_Open(path.c_str())) {}
    ~Reader() { AviReader_Close(context); }
};

TEST(AviReader, ReadsFfmpegH264WithAlaw) {
    Reader r(Fixture("ffmpeg_h264_alaw.avi"));
    ASSERT_NE(r.context, nullptr);
    ContainerFileInfo file;
    ContainerVideoInfo video;
    ContainerAudioInfo audio;
    ASSERT_EQ(AviReader_GetFileInfo(r.context, &file), 0);
    ASSERT_EQ(AviReader_GetVideoInfo(r.context, &video), 0);
    ASSERT_EQ(AviReader_GetAudioInfo(r.context, &audio), 0);
    EXPECT_STREQ(file.formatName, "avi");
    EXPECT_EQ(file.streamCount, 2u);
    EXPECT_EQ(file.videoStream, 0u);
    EXPECT_EQ(file.audioStream, 1u);
    EXPECT_EQ(file.seekable, 1u);
    // Per the fixture name, the H.264 video reads as family 0 and the A-law audio as codec 5.
    EXPECT_EQ(video.codecFamily, 0u);
    EXPECT_EQ(video.width, 176u);
    EXPECT_EQ(video.height, 144u);
    EXPECT_EQ(video.frameRate, 25u);
    EXPECT_EQ(audio.codec, 5u);
    EXPECT_EQ(audio.sampleRate, 8000u);
    EXPECT_EQ(audio.channels, 1u);

    // In ReadAviChunks results, kind 2 is a video picture on stream 0 and kind 1 is audio.
    // Pictures are stamped 400000 apart, which is 25 per second in 100 ns units. 40 pictures make
    // 1.6 s, and so do 12800 bytes at 8000 bytes a second.
    const std::vector<Chunk> chunks = ReadAviChunks(r.context);
    size_t videoCount = 0, audioBytes = 0;
    for (const Chunk& c : chunks) {
        if (c.kind == 2) {
            EXPECT_EQ(c.stream, 0u);
            EXPECT_EQ(c.timeStamp, videoCount * 400000) << videoCount;
            ++videoCount;
        } else {
            EXPECT_EQ(c.kind, 1u);
            audioBytes += c.payload.size();
        }
    }
    EXPECT_EQ(videoCount, 40u);
    EXPECT_EQ(audioBytes, 12800u);

    // Key frames every 12 pictures: 1 s finds picture 12 x 3 at 1.44 s.
    ASSERT_EQ(AviReader_Seek(r.context, 1000, 0), 0);
    // Pictures 36 to 39 remain after the seek. At 1800 ms no key frame follows the last picture at
    // 1.56 s, so that seek fails. Seeking to 0 then yields the full chunk list again.
    std::vector<Chunk> after = ReadAviChunks(r.context);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].kind, 2u);
    EXPECT_EQ(after[0].timeStamp, 14400000u);
    EXPECT_EQ(AviReader_Seek(r.context, 1800, 0), -1);  // no key frame left
    ASSERT_EQ(AviReader_Seek(r.context, 0, 0), 0);
    EXPECT_EQ(ReadAviChunks(r.context).size(), chunks.size());
}

// The bytes of a file in memory read as the file does: the same records
// (but the path), chunks and seeks.
TEST(AviReader, ReadsFromMemoryAsFromTheFile) {
    for (const char* name : {"ffmpeg_h264_alaw.avi", "ffmpeg_mjpeg.avi"}) {
        SCOPED_TRACE(name);
        Bytes bytes;
        ASSERT_TRUE(plat::ReadWholeFile(Fixture(name), &bytes));
        Reader file(Fixture(name));
        // OpenMemory reads from the vector's bytes. This context has no Reader wrapper and is
        // closed by hand at the end of each pass.
        AviReaderContext memory =
            plavex::media::AviFileReader::OpenMemory(bytes.data(), bytes.size());
        ASSERT_NE(file.context, nullptr);
        ASSERT_NE(memory, nullptr);
        ContainerFileInfo a, b;
        ASSERT_EQ(AviReader_GetFileInfo(file.context, &a), 0);
        ASSERT_EQ(AviReader_GetFileInfo(memory, &b), 0);
        EXPECT_STREQ(b.path, "");
        // The memory context's path is empty. After clearing the file's path, the two records must
        // match byte for byte.
        std::memset(a.path, 0, sizeof a.path);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        ContainerVideoInfo va, vb;
        ASSERT_EQ(AviReader_GetVideoInfo(file.context, &va), 0);
        ASSERT_EQ(AviReader_GetVideoInfo(memory, &vb), 0);
        EXPECT_EQ(std::memcmp(&va, &vb, sizeof va), 0);
        EXPECT_EQ(ReadAviChunks(memory), ReadAviChunks(file.context));
        // The file and memory contexts must agree at each seek, including the failed one at 1800
        // ms, and on the first three chunks after it.
        for (uint32_t ms : {0u, 1000u, 1800u}) {
            EXPECT_EQ(AviReader_Seek(memory, ms, 0), AviReader_Seek(file.context, ms, 0)) << ms;
            EXPECT_EQ(ReadAviChunks(memory, 3), ReadAviChunks(file.context, 3)) << ms;
        }
        AviReader_Close(memory);
    }
}

TEST(AviReader, ReadsFfmpegMjpeg) {
    Reader r(Fixture("ffmpeg_mjpeg.avi"));
    ASSERT_NE(r.context, nullptr);
    ContainerVideoInfo video;
    ContainerFileInfo file;
    ASSERT_EQ(AviReader_GetVideoInfo(r.context, &video), 0);
    ASSERT_EQ(AviReader_GetFileInfo(r.context, &file), 0);
    EXPECT_EQ(video.codecFamily, 2u);
    // Without an audio stream, audioStream reads as uint32_t(-1).
    EXPECT_EQ(file.audioStream, uint32_t(-1));
    const std::vector<Chunk> chunks = ReadAviChunks(r.context);
    ASSERT_EQ(chunks.size(), 20u);
    for (const Chunk& c : chunks) {
        ASSERT_GE(c.payload.size(), 4u);
        // FF D8 is the JPEG start-of-image marker, so each chunk is one whole picture.
        EXPECT_EQ(c.payload[0], 0xFF);
        EXPECT_EQ(c.payload[1], 0xD8);
    }
}

// A frame of the largest live size comes back whole.
TEST(AviReader, ReadsFramesLargerThanOneMebibyte) {
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "big.avi");
    const ContainerVideoInfo video = {0, 1080, 1920, 0, 25};
    AviWriterHandle w = AviWriter_Open(path.c_str(), &video, nullptr);
    ASSERT_NE(w, nullptr);
    // 7558399 bytes is the largest live frame size. The pattern mixes in i >> 12 so that a shifted
    // or repeated block would not compare equal.
    Bytes big(7558399);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 + (i >> 12));
    const Bytes small(1000, 3);
    for (const Bytes* b : {&small, static_cast<const Bytes*>(&big), &small}) {
        WriterFrame f{};
        f.data = b->data();
        f.size = uint32_t(b->size());
        // To the writer, kind 1 is video; the reader reports video as kind 2.
        f.kind = 1;
        f.frameType = 1;
        ASSERT_EQ(AviWriter_WriteFrame(w, &f), 0);
    }
    ASSERT_EQ(AviWriter_Finish(w), 0);
    Reader r(path);
    ASSERT_NE(r.context, nullptr);
    const std::vector<Chunk> chunks = ReadAviChunks(r.context);
    ASSERT_EQ(chunks.size(), 3u);
    // The small frames around the big one check that reading resumes at the right place after it.
    EXPECT_TRUE(chunks[1].payload == big);
    EXPECT_TRUE(chunks[2].payload == small);
}

// A small AVI built by hand: the hdrl list (with room for faults), a movi
// list with two video chunks, an index.
struct HandMade {
    Bytes hdrl;  // chunks inside "hdrl"
    Bytes moviExtra;
    uint32_t indexClaim = 0;  // 0: the real entry count
    Bytes Build() const {
        Bytes f;
        PutText(f, "RIFF");
        Put32(f, 0);
        PutText(f, "AVI ");
        PutText(f, "LIST");
        Put32(f, uint32_t(4 + hdrl.size()));
        PutText(f, "hdrl");
        f.insert(f.end(), hdrl.begin(), hdrl.end());
        // The position of the "movi" tag, from which index offsets count.
        const size_t movi = f.size() + 8;
        PutText(f, "LIST");
        Put32(f, uint32_t(4 + 2 * 12 + moviExtra.size()));
        PutText(f, "movi");
        for (uint8_t k = 0; k < 2; ++k) {
            PutText(f, "00dc");
            Put32(f, 4);
            // The payloads 0x11111111 and 0x22222222 tell the two chunks apart.
            Put32(f, 0x11111111u * (k + 1));
        }
        f.insert(f.end(), moviExtra.begin(), moviExtra.end());
        PutText(f, "idx1");
        Put32(f, indexClaim != 0 ? indexClaim : 32);
        for (uint32_t k = 0; k < 2; ++k) {
            PutText(f, "00dc");
            Put32(f, 0x10);
            // The subtraction cancels, leaving 4 + 12 * k: the first chunk starts 4 bytes past the
            // tag.
            Put32(f, uint32_t(movi - 8 + 4 + 12 * k) - uint32_t(movi - 8));
            Put32(f, 4);
        }
        // The RIFF size is known only once the file is complete, so it is patched in over the
        // placeholder 0.
        const uint32_t riff = uint32_t(f.size() - 8);
        std::memcpy(f.data() + 4, &riff, 4);
        return f;
    }
};

// 0xFFFFFFFF stands for "use the body's real size". Any other claim is written as given, so a
// header can claim a size its body lacks.
Bytes MakeChunk(const char* id, const Bytes& body, uint32_t claim = 0xFFFFFFFF) {
    Bytes c;
    PutText(c, id);
    Put32(c, claim != 0xFFFFFFFF ? claim : uint32_t(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

// strh holds the stream type at byte 0 and the handler at byte 4. Scale 1 and rate 25 give 25
// pictures a second. strf holds width 176 at byte 4 and height 144 at byte 8, the width that the
// damaged-header test checks.
Bytes StreamList(const char* type) {
    Bytes strh(56, 0), strf(40, 0);
    std::memcpy(strh.data(), type, 4);
    std::memcpy(strh.data() + 4, "H264", 4);
    strh[20] = 1;   // scale
    strh[24] = 25;  // rate
    strf[4] = 176;
    strf[8] = 144;
    Bytes body;
    PutText(body, "strl");
    for (const Bytes& c : {MakeChunk("strh", strh), MakeChunk("strf", strf)}) {
        body.insert(body.end(), c.begin(), c.end());
    }
    return MakeChunk("LIST", body);
}

// Damaged headers: each either opens and reads the two frames or is
// refused, and nothing loops backwards.
TEST(AviReader, DamagedHeadersNeverMoveBackwards) {
    // An avih of 56 zero bytes.
    const Bytes avih = MakeChunk("avih", Bytes(56, 0));
    // strh and strf outside any strl list must be skipped, not read as a stream.
    const Bytes stray =
        Cat({MakeChunk("strh", Bytes(56, 0x77)), MakeChunk("strf", Bytes(40, 0x77))});
    const struct {
        const char* name;
        Bytes hdrl;
        Bytes moviExtra;
        uint32_t indexClaim;
        bool opens;
    } cases[] = {
        {"plain", Cat({avih, StreamList("vids")}), {}, 0, true},
        {"undersized avih", Cat({MakeChunk("avih", Bytes(4, 0)), StreamList("vids")}), {}, 0, true},
        {"avih of size 0", Cat({MakeChunk("avih", {}), StreamList("vids")}), {}, 0, true},
        {"strh and strf before any strl", Cat({avih, stray, StreamList("vids")}), {}, 0, true},
        {"index claims more than the file", Cat({avih, StreamList("vids")}), {}, 0xFFFFFFF0, true},
        {"five stream lists",
         Cat({avih, StreamList("vids"), StreamList("vids"), StreamList("vids"), StreamList("vids"),
              StreamList("vids")}),
         {},
         0,
         false},
        {"chunk claims 2^31 bytes", Cat({avih, MakeChunk("JUNK", {}, 0x80000000u)}), {}, 0, false},
    };
    for (const auto& c : cases) {
        // Each case must either fail at open or read both chunks twice, around a seek to 0.
        HandMade h{c.hdrl, c.moviExtra, c.indexClaim};
        const std::string path = plat::JoinPath(qxtest::ScratchDir(), "hand.avi");
        ASSERT_TRUE(plat::WriteWholeFile(path, h.Build().data(), h.Build().size()));
        Reader r(path);
        EXPECT_EQ(r.context != nullptr, c.opens) << c.name;
        if (r.context == nullptr) continue;
        ContainerVideoInfo video;
        AviReader_GetVideoInfo(r.context, &video);
        EXPECT_EQ(video.width, 176u) << c.name;
        EXPECT_EQ(ReadAviChunks(r.context).size(), 2u) << c.name;
        EXPECT_EQ(AviReader_Seek(r.context, 0, 0), 0) << c.name;
        EXPECT_EQ(ReadAviChunks(r.context).size(), 2u) << c.name;
    }
}

// Inside "movi": a chunk of 2^31 bytes or more ends reading (it neither
// seeks backwards nor hands out a frame), a chunk cut by the file's end too.
TEST(AviReader, OversizedChunksEndReading) {
    const Bytes avih = MakeChunk("avih", Bytes(56, 0));
    for (uint32_t claim : {0x80000000u, 0xFFFFFFFEu, 0x00900000u}) {
        // The extra chunk carries only 8 bytes. The claims of 2^31 and 0xFFFFFFFE are the
        // oversized cases. 0x00900000 is under 2^31 but far past the file's end, so it is the cut
        // chunk.
        HandMade h{Cat({avih, StreamList("vids")}), MakeChunk("00dc", Bytes(8, 1), claim), 0};
        const Bytes f = h.Build();
        const std::string path = plat::JoinPath(qxtest::ScratchDir(), "over.avi");
        ASSERT_TRUE(plat::WriteWholeFile(path, f.data(), f.size()));
        Reader r(path);
        ASSERT_NE(r.context, nullptr);
        EXPECT_EQ(ReadAviChunks(r.context).size(), 2u) << claim;
        ContainerFrame frame;
        // After the two good chunks, ReadChunk reports the end with 1.
        EXPECT_EQ(AviReader_ReadChunk(r.context, &frame), 1);
    }
}

TEST(AviReader, RefusesWhatIsNoAvi) {
    EXPECT_EQ(AviReader_Open(nullptr), nullptr);
    EXPECT_EQ(AviReader_Open(""), nullptr);
    EXPECT_EQ(AviReader_Open(plat::JoinPath(qxtest::ScratchDir(), "missing.avi").c_str()), nullptr);
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "wave.avi");
    // A RIFF header whose form is WAVE, not AVI, is refused.
    ASSERT_TRUE(plat::WriteWholeFile(path, "RIFF\x04\0\0\0WAVE", 12));
    EXPECT_EQ(AviReader_Open(path.c_str()), nullptr);
    ContainerFrame frame;
    ContainerFileInfo file;
    // With a null context, ReadChunk returns 1, the end-of-chunks value, while GetFileInfo and
    // Seek return -1.
    EXPECT_EQ(AviReader_ReadChunk(nullptr, &frame), 1);
    EXPECT_EQ(AviReader_GetFileInfo(nullptr, &file), -1);
    EXPECT_EQ(AviReader_Seek(nullptr, 0, 0), -1);
}

// A JUNK chunk of 3 GiB in front of "movi" (a sparse file of more than
// 3 GiB): the walk, the reading and the index seek all land past 2^31.
TEST(AviReader, ReadsChunksPastThreeGibibytes) {
    // 0xC0000000 is 3 GiB. The RIFF size claims nearly 4 GiB.
    constexpr uint32_t kJunk = 0xC0000000u;
    const Bytes avih = MakeChunk("avih", Bytes(56, 0));
    Bytes head;
    PutText(head, "RIFF");
    Put32(head, 0xFFFFFFF0u);
    PutText(head, "AVI ");
    const Bytes hdrl = Cat({avih, StreamList("vids")});
    PutText(head, "LIST");
    Put32(head, uint32_t(4 + hdrl.size()));
    PutText(head, "hdrl");
    head.insert(head.end(), hdrl.begin(), hdrl.end());
    PutText(head, "JUNK");
    Put32(head, kJunk);
    // The JUNK body starts right after the head, so the movi list sits kJunk bytes later. The
    // stream seeks there and writes the tail past a gap that is never written.
    const int64_t moviAt = int64_t(head.size()) + kJunk;
    Bytes tail;
    PutText(tail, "LIST");
    Put32(tail, 4 + 2 * 12);
    PutText(tail, "movi");
    for (uint32_t k = 0; k < 2; ++k) {
        PutText(tail, "00dc");
        Put32(tail, 4);
        Put32(tail, 0xA0A0A0A0u + k);
    }
    PutText(tail, "idx1");
    Put32(tail, 32);
    for (uint32_t k = 0; k < 2; ++k) {
        PutText(tail, "00dc");
        Put32(tail, 0x10);
        // Offsets count from the "movi" tag, as in HandMade: 4 and 16.
        Put32(tail, 4 + 12 * k);
        Put32(tail, 4);
    }
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "sparse.avi");
    {
        plat::FileStream out;
        ASSERT_TRUE(out.Open(path, plat::FileStream::Mode::kCreate));
        ASSERT_TRUE(out.Write(head.data(), head.size()));
        ASSERT_TRUE(out.Seek(moviAt, plat::SeekFrom::kBegin));
        ASSERT_TRUE(out.Write(tail.data(), tail.size()));
    }
    Reader r(path);
    ASSERT_NE(r.context, nullptr);
    std::vector<Chunk> chunks = ReadAviChunks(r.context);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(Get32(chunks[1].payload, 0), 0xA0A0A0A1u);
    EXPECT_EQ(chunks[1].timeStamp, 400000u);
    // 40 ms is exactly the second picture's stamp, so the seek lands on it and only that chunk
    // remains.
    ASSERT_EQ(AviReader_Seek(r.context, 40, 0), 0);
    chunks = ReadAviChunks(r.context);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(Get32(chunks[0].payload, 0), 0xA0A0A0A1u);
    // Closing here and nulling the context keeps the destructor from closing again. It also leaves
    // the file no longer held open when it is removed.
    AviReader_Close(r.context);
    r.context = nullptr;
    EXPECT_TRUE(plat::RemoveFile(path));
}

}  // namespace
