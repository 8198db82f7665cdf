// Reading a file while it is still being written: samples past the bytes
// written so far wait, and are read once they are there, the same as from
// the finished file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "media/media_source.h"
#include "mp4/mp4ff.h"
#include "mp4_builder.h"

using namespace mp4test;
using namespace plavex::media::mp4;
using plavex::media::kSourceEnded;
using plavex::media::kSourceWaiting;

namespace {

constexpr uint32_t kSamples = 10;
constexpr uint32_t kPayload = 100;
constexpr uint32_t kSampleBytes = kPayload + 4;  // behind a 4-byte length

// An H.264 track of ten one-unit samples laid out one after another at the
// end of the file, after the movie box.
TrackSpec GrowingTrack() {
    TrackSpec s;
    s.video = true;
    s.entry = AvcEntry(4, {std::string("\x67\x42\x00\x1e", 4)}, {"\x68\xce"});
    for (uint32_t i = 0; i < kSamples; ++i) {
        s.samples.push_back(U32(kPayload) + "\x65" + std::string(kPayload - 1, char('a' + i)));
        s.sizes.push_back(kSampleBytes);
    }
    s.stts = {{kSamples, 40}};
    s.stsc = {1, 1, 1};
    return s;
}

void Append(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The next sample: the result, and the payload on success.
int32_t Next(Mp4Handle h, std::string* payload) {
    uint8_t buffer[512];
    uint32_t size = sizeof(buffer), time = 0;
    uint8_t key = 0;
    const int32_t r = Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time);
    if (r == kMp4Ok) payload->assign(reinterpret_cast<char*>(buffer) + 3, size - 3);
    return r;
}

TEST(Mp4Progressive, SamplesPastTheWrittenBytesWaitUntilThoseAheadAreThere) {
    const std::string whole = BuildFile(GrowingTrack());
    const size_t base = whole.size() - kSamples * kSampleBytes;  // the first sample
    auto upTo = [&](size_t samples, size_t extra) { return base + samples * kSampleBytes + extra; };
    const std::string path = TempPath("growing.mp4");
    ASSERT_TRUE(WriteFile(path, whole.substr(0, upTo(4, 50))));
    Mp4Handle h = nullptr;
    ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, nullptr, &h), kMp4Ok);
    // 250 bytes: the sample waited for and the two that end within 250
    // bytes of it must be there.
    ASSERT_EQ(Mp4ff_SetProgressive(h, 250), kMp4Ok);
    std::string got, payload;
    ASSERT_EQ(Next(h, &payload), kMp4Ok);  // the parameter sets
    struct Step {
        size_t writtenTo;  // bytes of the file written before the reads
        uint32_t reads;    // samples read before the answer
        int32_t answer;
    };
    const Step steps[] = {
        {upTo(4, 50), 4, kMp4Waiting}, {upTo(4, 50), 0, kMp4Waiting},
        {upTo(5, 10), 0, kMp4Waiting},  // the sample itself is not enough
        {upTo(7, 0), 3, kMp4Waiting},  {whole.size(), 3, kMp4End},
    };
    size_t written = upTo(4, 50);
    uint32_t read = 0;
    for (const Step& step : steps) {
        Append(path, whole.substr(written, step.writtenTo - written));
        written = step.writtenTo;
        for (uint32_t i = 0; i < step.reads; ++i) {
            ASSERT_EQ(Next(h, &payload), kMp4Ok) << "sample " << read;
            std::string expected(kPayload, char('a' + read));
            expected[0] = '\x65';
            EXPECT_EQ(payload, expected);
            ++read;
        }
        EXPECT_EQ(Next(h, &payload), step.answer) << "after sample " << read;
    }
    EXPECT_EQ(read, kSamples);
    EXPECT_EQ(Mp4ff_Close(h), kMp4Ok);
}

// Data past the end waits only in progressive mode and only in a file that
// may still be written (its data box runs past the end); a finished file
// whose table points past its end is damaged.
TEST(Mp4Progressive, OnlyAFileThatMayGrowWaits) {
    struct Case {
        const char* name;
        uint32_t progressive;
        bool finished;  // the data box ends where the file does
        int32_t read, seek;
    };
    const Case cases[] = {
        {"cut, not progressive", 0, false, kMp4BeyondEnd, kMp4NoSeek},
        {"being written", 1, false, kMp4Waiting, kMp4Ok},
        {"finished, damaged", 1, true, kMp4BeyondEnd, kMp4Ok},
    };
    const std::string whole = BuildFile(GrowingTrack());
    const size_t mdat = whole.size() - kSamples * kSampleBytes - 8;  // its header
    const size_t cut = kSampleBytes / 2;
    for (const Case& c : cases) {
        std::string bytes = whole.substr(0, whole.size() - cut);
        if (c.finished) bytes.replace(mdat, 4, U32(uint32_t(bytes.size() - mdat)));
        const std::string path = TempPath("cut.mp4");
        ASSERT_TRUE(WriteFile(path, bytes));
        Mp4Handle h = nullptr;
        ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, nullptr, &h), kMp4Ok) << c.name;
        ASSERT_EQ(Mp4ff_SetProgressive(h, c.progressive), kMp4Ok);
        uint32_t ms = 200;
        EXPECT_EQ(Mp4ff_Seek(h, &ms, 3), c.seek) << c.name;
        ms = 0;
        Mp4ff_Seek(h, &ms, 3);
        std::string payload;
        int32_t r = kMp4Ok;
        for (uint32_t i = 0; i <= kSamples + 1 && r == kMp4Ok; ++i) r = Next(h, &payload);
        EXPECT_EQ(r, c.read) << c.name;
        EXPECT_EQ(Mp4ff_Close(h), kMp4Ok);
    }
    EXPECT_EQ(Mp4ff_SetProgressive(nullptr, 1), kMp4Null);
}

#ifdef QX_MP4_FIXTURES
struct FrameSeen {
    uint32_t stream;
    uint64_t stamp;
    std::vector<uint8_t> bytes;
    bool operator==(const FrameSeen& o) const {
        return stream == o.stream && stamp == o.stamp && bytes == o.bytes;
    }
};

// Frames until the source answers something else, which goes to *last.
std::vector<FrameSeen> FramesUntilNot(MediaSourceHandle h, int32_t* last) {
    std::vector<FrameSeen> out;
    MediaFrame frame{};
    for (int n = 0; n < 100000; ++n) {
        *last = Mp4Source_GetFrame(h, &frame);
        if (*last != 0) break;
        out.push_back({frame.streamNumber, uint64_t(frame.timeStampHigh) << 32 | frame.timeStampLow,
                       std::vector<uint8_t>(frame.data, frame.data + frame.length)});
    }
    return out;
}

std::string WholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ffmpeg's file with its movie box first, written in three pieces while the
// source reads it: the frames are those of the finished file, in order.
TEST(Mp4ProgressiveFiles, TheSourceWaitsForAFileBeingWrittenAndGoesOn) {
    const std::string finished = std::string(QX_MP4_FIXTURES) + "/h264_aac_faststart.mp4";
    const std::string whole = WholeFile(finished);
    ASSERT_GT(whole.size(), 10000u);
    MediaSourceHandle h = nullptr;
    ASSERT_EQ(Mp4Source_Open(&h, finished.c_str()), 0);
    int32_t last = 0;
    const std::vector<FrameSeen> expected = FramesUntilNot(h, &last);
    EXPECT_EQ(last, kSourceEnded);
    Mp4Source_Close(h);

    const std::string path = TempPath("growing.mp4");
    const size_t cuts[] = {whole.size() / 3, whole.size() * 2 / 3, whole.size()};
    ASSERT_TRUE(WriteFile(path, whole.substr(0, cuts[0])));
    ASSERT_EQ(Mp4Source_Open(&h, path.c_str()), 0);
    std::vector<FrameSeen> got;
    size_t written = cuts[0];
    for (size_t cut : cuts) {
        if (cut != written) {
            EXPECT_EQ(Mp4Source_Waiting(h), 1);
            Append(path, whole.substr(written, cut - written));
            written = cut;
        }
        // Once the file is whole nothing waits; before, the frames ahead
        // decide whether any can be had yet.
        if (cut == whole.size()) {
            EXPECT_EQ(Mp4Source_Waiting(h), 0);
        }
        const std::vector<FrameSeen> part = FramesUntilNot(h, &last);
        if (cut == cuts[0]) {
            EXPECT_FALSE(part.empty());
        }
        got.insert(got.end(), part.begin(), part.end());
        EXPECT_EQ(last, cut == whole.size() ? kSourceEnded : kSourceWaiting);
    }
    EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size() << " frames";
    EXPECT_EQ(Mp4Source_Close(h), 0);
}
#endif

}  // namespace
