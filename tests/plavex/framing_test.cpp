// Framing of real encoder output: x264 streams (one slice and four slices a
// picture, SEI after the parameter sets, one PPS) and an ffmpeg MJPEG stream
// must give the same ring records however the bytes are split into calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "qx_player.h"
#include "stream_input.h"
#include "stream_records.h"
#include "test_support.h"

namespace {

using plavextest::RingRecord;
using Bytes = std::vector<uint8_t>;

// A missing fixture reads as an empty vector, which the callers' size assertions catch.
Bytes ReadFixture(const std::string& name) {
    std::ifstream in(qxtest::BinaryPath("tests/plavex/fixtures/" + name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Chunk sizes spread evenly over their bit length, 1 byte to 64 KiB.
std::vector<size_t> RandomChunks(size_t total, uint32_t seed) {
    // A seeded generator, so each seed reproduces the same split on every run.
    std::mt19937 rng(seed);
    std::vector<size_t> sizes;
    for (size_t done = 0; done < total;) {
        // bits runs 0 to 16 and n from 2^bits to 2^(bits+1) - 1, e.g. bits 3 gives 8 to 15.
        const uint32_t bits = rng() % 17;
        size_t n = (size_t{1} << bits) + rng() % (size_t{1} << bits);
        // Capping at 64 KiB and at the bytes left makes the sizes sum exactly to total.
        n = std::min<size_t>({n, 65536, total - done});
        sizes.push_back(n);
        done += n;
    }
    return sizes;
}

std::vector<RingRecord> Frame(int videoType, const Bytes& stream,
                              const std::vector<size_t>& chunks) {
    // A new ring and input per call, so no framing state carries over between splits.
    plavex::CStreamRingBuffer ring;
    EXPECT_EQ(ring.Init(8 << 20), 0);
    plavex::CStreamInput input;
    input.SetRing(&ring);
    const QX_PLAYER_VideoAttr video = {videoType, 144, 176, 100000, 25};
    const QX_PLAYER_AudioAttr audio = {QX_PLAYER_AUDIO_G711A, 8000, 8, 64000, 1, 1, 0, 0};
    EXPECT_EQ(input.Open(&video, &audio), 0);
    size_t at = 0;
    // Chunks are fed in order, with the last two arguments zero every time, so only the split
    // differs between runs.
    for (size_t n : chunks) {
        EXPECT_EQ(input.InputVideo(stream.data() + at, static_cast<int32_t>(n), 0, 0), 0);
        at += n;
    }
    return plavextest::DrainRing(ring);
}

bool StartsWithSps(const Bytes& b) {
    // A 4-byte start code followed by a NAL header whose low five bits are 7.
    return b.size() > 5 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 1 && (b[4] & 31) == 7;
}

class H264Framing : public ::testing::TestWithParam<const char*> {};

TEST_P(H264Framing, RecordsDoNotDependOnChunking) {
    const Bytes stream = ReadFixture(GetParam());
    ASSERT_GT(stream.size(), 1000u) << "fixture missing: " << GetParam();
    // The whole stream in one call is the reference every split must match.
    const auto whole = Frame(QX_PLAYER_VIDEO_H264, stream, {stream.size()});
    // 40 pictures; the last waits for a following boundary.
    ASSERT_EQ(whole.size(), 39u);
    int keys = 0;
    for (const RingRecord& r : whole) {
        if (r.key == 1) {
            ++keys;
            EXPECT_TRUE(StartsWithSps(r.payload));
        }
    }
    EXPECT_EQ(keys, 4);  // an IDR every 12 pictures, each a key frame
    EXPECT_EQ(whole[0].key, 1u);
    // Twelve seeded random splits must give records equal to the reference, field for field.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const auto chunks = RandomChunks(stream.size(), seed);
        ASSERT_TRUE(Frame(QX_PLAYER_VIDEO_H264, stream, chunks) == whole) << "seed " << seed;
    }
    // One byte per call puts a call boundary inside every start code and header.
    const std::vector<size_t> bytewise(stream.size(), 1);
    ASSERT_TRUE(Frame(QX_PLAYER_VIDEO_H264, stream, bytewise) == whole);
}

INSTANTIATE_TEST_SUITE_P(X264, H264Framing,
                         ::testing::Values("single_slice.264", "four_slices.264"),
                         [](const auto& info) { return qxtest::CaseName(info.param); });

TEST(MjpegFraming, RecordsDoNotDependOnChunking) {
    const Bytes stream = ReadFixture("clip.mjpeg");
    ASSERT_GT(stream.size(), 1000u) << "fixture missing";
    // Every MJPEG record is a key frame opening with FF D8 and closing with FF D9.
    const auto whole = Frame(QX_PLAYER_VIDEO_MJPEG, stream, {stream.size()});
    ASSERT_EQ(whole.size(), 20u);
    size_t total = 0;
    for (const RingRecord& r : whole) {
        EXPECT_EQ(r.key, 1u);
        ASSERT_GE(r.payload.size(), 4u);
        EXPECT_EQ(r.payload[0], 0xFF);
        EXPECT_EQ(r.payload[1], 0xD8);
        EXPECT_EQ(r.payload[r.payload.size() - 2], 0xFF);
        EXPECT_EQ(r.payload.back(), 0xD9);
        total += r.payload.size();
    }
    EXPECT_EQ(total, stream.size());  // every byte belongs to a picture
    // The random splits must again match the one-call records.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        ASSERT_TRUE(Frame(QX_PLAYER_VIDEO_MJPEG, stream, RandomChunks(stream.size(), seed)) ==
                    whole)
            << "seed " << seed;
    }
}

}  // namespace
