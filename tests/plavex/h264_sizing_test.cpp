// The player's H.264 instance sized from the stream: the size rule, a size
// change inside a stream (the pictures equal those of one instance made at
// the player's largest size), and no room for a
// new size failing with a code until room comes.
#include <gtest/gtest.h>

#include <vector>

#include "h264_sized_decoder.h"
#include "h264dec.h"
#include "h264dec_test_seam.h"
#include "picture_files.h"
#include "test_support.h"
#include "video_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using plavex::CSizedH264Decoder;
using plavex::H264PoolSize;

Bytes Fixture(const std::string& name) {
    return qxtest::ReadFile(qxtest::BinaryPath("tests/plavex/fixtures/" + name));
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Inputs of `units` NAL units each, cut at the start codes (00 00 01).
std::vector<Bytes> Inputs(const Bytes& s, int units) {
    std::vector<size_t> starts;
    for (size_t i = 0; i + 2 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) starts.push_back(i);
    std::vector<Bytes> inputs;
    for (size_t k = 0; k < starts.size(); k += size_t(units)) {
        const size_t end = k + units < starts.size() ? starts[k + units] : s.size();
        inputs.emplace_back(s.begin() + long(starts[k]), s.begin() + long(end));
    }
    return inputs;
}

struct Seen {
    Bytes planes;
    int width, height;
    uint32_t timeStamp;
};

void Keep(const DecodedPicture& p, std::vector<Seen>* seen) {
    Bytes planes(p.y, p.y + p.width * p.height);
    planes.insert(planes.end(), p.u, p.u + p.width * p.height / 4);
    planes.insert(planes.end(), p.v, p.v + p.width * p.height / 4);
    seen->push_back({planes, p.width, p.height, p.timeStampLow});
}

// Each input decoded to its last picture, then the end flushed, as the
// engines drive the decoder; the input's index is its time stamp.
template <class DecodeFn>
std::vector<Seen> Play(const std::vector<Bytes>& inputs, DecodeFn decode) {
    std::vector<Seen> seen;
    DecodedPicture pic{};
    for (uint32_t i = 0; i < inputs.size(); ++i) {
        const uint8_t* data = inputs[i].data();
        uint32_t length = uint32_t(inputs[i].size());
        for (int guard = 0; guard < 64 && decode(data, length, i, &pic, 0u) == 0; ++guard) {
            Keep(pic, &seen);
            data = nullptr;
            length = 0;
        }
    }
    for (int guard = 0; guard < 64 && decode(nullptr, 0, 0, &pic, 1u) == 0; ++guard)
        Keep(pic, &seen);
    return seen;
}

H264DecoderParams PlayerFlags() {
    H264DecoderParams p{};
    p.flags = H264DEC_FLAG_WORKERS;
    return p;
}

TEST(H264PoolSize, TheStreamsOwnWithinThePlayersLimits) {
    struct Case {
        H264DecoderParams stream;
        H264PoolSize size;
    };
    const Case cases[] = {
        {{0, 0, 80, 45, 1, 0, 0}, {80, 45, 1}},        // 720p, one reference
        {{0, 0, 120, 68, 2, 0, 0}, {120, 68, 2}},      // 1080p, two
        {{0, 0, 162, 122, 0, 0, 0}, {162, 122, 1}},    // intra only keeps one
        {{0, 0, 120, 68, 4, 0, 0}, {120, 68, 4}},      // four, as files may have
        {{0, 0, 240, 135, 20, 0, 0}, {162, 122, 16}},  // beyond the limits
        {{0, 0, 1, 2, 0, 0, 0}, {2, 6, 1}},            // below the decoder's floors
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plavex::PlayerPoolSize(c.stream), c.size) << c.stream.maxWidthMbs;
    }
}

TEST(H264PoolSize, ReadFromTheStreamsFirstParameterSet) {
    struct Case {
        const char* name;
        uint32_t width, height, refs;
    };
    for (const Case& c : {Case{"sizes_qcif.264", 11, 9, 1}, Case{"sizes_cif.264", 22, 18, 2}}) {
        const Bytes s = Fixture(c.name);
        H264DecoderParams p{};
        uint32_t offset = 99;
        ASSERT_EQ(H264Dec_ReadStreamLimits(s.data(), uint32_t(s.size()), &p, &offset), 0) << c.name;
        EXPECT_EQ(p.maxWidthMbs, c.width);
        EXPECT_EQ(p.maxHeightMbs, c.height);
        EXPECT_EQ(p.maxRefFrames, c.refs);
        EXPECT_EQ(s[offset + 3] & 0x1F, 7);
    }
    const Bytes slice = Inputs(Fixture("sizes_qcif.264"), 1).back();
    H264DecoderParams p{};
    EXPECT_EQ(H264Dec_ReadStreamLimits(slice.data(), uint32_t(slice.size()), &p, nullptr),
              H264DEC_NEED_INPUT);
    EXPECT_EQ(H264Dec_ReadStreamLimits(nullptr, 4, &p, nullptr), H264DEC_BAD_ARGUMENTS);
}

TEST(SizedH264Decoder, SizeChangesGiveThePicturesOfOneLargeInstance) {
    const Bytes qcif = Fixture("sizes_qcif.264"), cif = Fixture("sizes_cif.264");
    const Bytes stream = Join({qcif, cif, qcif});
    H264DecoderParams largest = PlayerFlags();
    largest.maxWidthMbs = plavex::kH264MaxWidthMbs;
    largest.maxHeightMbs = plavex::kH264MaxHeightMbs;
    largest.maxRefFrames = 2;  // the most the streams have
    H264Decoder* one = H264Dec_Create(&largest);
    ASSERT_NE(one, nullptr);
    const std::vector<Seen> expected =
        Play(Inputs(stream, 1), [&](const uint8_t* d, uint32_t n, uint32_t ts, DecodedPicture* p,
                                    uint32_t f) { return H264Dec_Decode(one, d, n, ts, 0, p, f); });
    H264Dec_Destroy(one);
    ASSERT_EQ(expected.size(), 30u);
    // Grouped otherwise, the same pictures; their time stamps (the inputs'
    // indices) are compared where the inputs are the same.
    for (int units : {1, 2, 3}) {
        SCOPED_TRACE(units);
        const std::vector<Bytes> inputs = Inputs(stream, units);
        CSizedH264Decoder sized(PlayerFlags(), false);
        std::vector<H264PoolSize> sizes;
        const std::vector<Seen> seen = Play(
            inputs, [&](const uint8_t* d, uint32_t n, uint32_t ts, DecodedPicture* p, uint32_t f) {
                const int32_t r = sized.Decode(d, n, ts, 0, p, f);
                if (sizes.empty() || !(sizes.back() == sized.Size())) sizes.push_back(sized.Size());
                return r;
            });
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_TRUE(seen[i].planes == expected[i].planes) << i;
            EXPECT_EQ(seen[i].width, expected[i].width) << i;
            if (units == 1) {
                EXPECT_EQ(seen[i].timeStamp, expected[i].timeStamp) << i;
            }
        }
        const std::vector<H264PoolSize> made = {{11, 9, 1}, {22, 18, 2}, {11, 9, 1}};
        EXPECT_EQ(sizes, made);
    }
}

// Room for the small size only: the larger stream's parameter sets fail with
// the code until the ceiling goes, then its next parameter set makes it.
TEST(SizedH264Decoder, NoRoomForTheNewSizeFailsWithACodeUntilRoomComes) {
    const std::vector<Bytes> inputs =
        Inputs(Join({Fixture("sizes_qcif.264"), Fixture("sizes_cif.264")}), 1);
    h264::SetBlockCeilingForTests(512 * 1024);
    CSizedH264Decoder sized(PlayerFlags(), false);
    std::vector<int32_t> failures;
    bool lifted = false;
    const std::vector<Seen> seen =
        Play(inputs, [&](const uint8_t* d, uint32_t n, uint32_t ts, DecodedPicture* p, uint32_t f) {
            const int32_t r = sized.Decode(d, n, ts, 0, p, f);
            if (r == plavex::kDecoderNotMade) {
                failures.push_back(int32_t(ts));
                EXPECT_EQ(sized.Instance(), nullptr);
                h264::SetBlockCeilingForTests(0);
                lifted = true;
            }
            return r;
        });
    h264::SetBlockCeilingForTests(0);
    ASSERT_TRUE(lifted);
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(sized.Size(), (H264PoolSize{22, 18, 2}));
    ASSERT_GT(seen.size(), 10u);
    EXPECT_EQ(seen.front().width, 176);
    EXPECT_EQ(seen.back().width, 352);
    // The first large pictures, up to the next parameter set, are lost.
    int large = 0;
    for (const Seen& s : seen) large += s.width == 352;
    EXPECT_EQ(large, 5);
}

// Through the player's wrapper: the failed instance is the picture's code.
TEST(SizedH264Decoder, WrapperReportsTheCode) {
    const std::vector<Bytes> inputs = Inputs(Fixture("sizes_cif.264"), 3);
    auto decoder = plavex::MakeVideoDecoder(QX_PLAYER_VIDEO_H264, 0);
    ASSERT_NE(decoder, nullptr);
    const QX_PLAYER_VideoAttr video{QX_PLAYER_VIDEO_H264, 288, 352, 64000, 25};
    ASSERT_EQ(decoder->Open(&video), 0);
    plavex::CMediaBuffer in;
    plavex::CVideoFrameBuffer out;
    in.frame.data = const_cast<uint8_t*>(inputs[0].data());
    in.frame.length = uint32_t(inputs[0].size());
    h264::SetBlockCeilingForTests(64 * 1024);
    EXPECT_EQ(decoder->Decode(&in, &out, 0), QX_PLAYER_ERR_NULL_PTR);
    h264::SetBlockCeilingForTests(0);
    EXPECT_EQ(decoder->Close(), 0);
}

}  // namespace
