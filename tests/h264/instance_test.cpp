// The decoder instance: limits, arguments, Annex-B scanning, output ring,
// flushing, time stamps and the immediate decoding entry.
#include <gtest/gtest.h>

#include "decode_helpers.h"
#include "decoder.h"
#include "decoder_instance.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    return h264test::ReadBytes(qxtest::BinaryPath("tests/h264/fixtures/" + name));
}

std::vector<std::string> FixtureMd5(const std::string& name) {
    return h264test::ReadLines(qxtest::BinaryPath("tests/h264/fixtures/" + name));
}

struct Instance {
    explicit Instance(uint32_t flags = 0, uint32_t w = 22, uint32_t h = 18, uint32_t refs = 2) {
        H264DecoderParams p{};
        p.maxWidthMbs = w;
        p.maxHeightMbs = h;
        p.maxRefFrames = refs;
        p.flags = flags;
        d = H264Dec_Create(&p);
    }
    ~Instance() { H264Dec_Destroy(d); }
    H264Decoder* d;
};

// Byte offsets of the NAL units (at their start codes) of an Annex-B stream.
std::vector<size_t> StartCodes(const std::vector<uint8_t>& s) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 3 <= s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) at.push_back(i);
    return at;
}

TEST(Instance, LimitsAreClamped) {
    struct Case {
        uint32_t w, h, refs;
        int32_t wantW, wantH, wantRefs;
        uint32_t pool;
    } cases[] = {
        {1, 400, 0, 120, 68, 4, 12}, {2, 6, 20, 2, 6, 16, 36}, {353, 5, 3, 120, 68, 3, 10}};
    for (const Case& c : cases) {
        Instance i(0, c.w, c.h, c.refs);
        ASSERT_NE(i.d, nullptr);
        EXPECT_EQ(i.d->maxWidthMbs, c.wantW);
        EXPECT_EQ(i.d->maxHeightMbs, c.wantH);
        EXPECT_EQ(i.d->maxRefFrames, c.wantRefs);
        EXPECT_EQ(i.d->poolSize, c.pool);
    }
}

TEST(Instance, BadArgumentsAndEmptyStates) {
    EXPECT_EQ(H264Dec_Create(nullptr), nullptr);
    H264Dec_Destroy(nullptr);
    Instance i;
    DecodedPicture pic{};
    const uint8_t byte = 0;
    EXPECT_EQ(H264Dec_Decode(nullptr, &byte, 1, 0, 0, &pic, 0), H264DEC_BAD_ARGUMENTS);
    EXPECT_EQ(H264Dec_Decode(i.d, &byte, 1, 0, 0, nullptr, 0), H264DEC_BAD_ARGUMENTS);
    EXPECT_EQ(H264Dec_DecodeImmediate(i.d, &byte, 1, 0, 0, nullptr), H264DEC_BAD_ARGUMENTS);
    EXPECT_EQ(H264Dec_PopOutput(i.d, nullptr), H264DEC_BAD_ARGUMENTS);
    EXPECT_EQ(H264Dec_SkipOutput(nullptr, &pic), H264DEC_BAD_ARGUMENTS);
    EXPECT_EQ(H264Dec_PopOutput(i.d, &pic), H264DEC_NO_PICTURE);
    EXPECT_EQ(H264Dec_Decode(i.d, nullptr, 0, 0, 0, &pic, 0), H264DEC_NEED_INPUT);
    EXPECT_EQ(H264Dec_Decode(i.d, nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH),
              H264DEC_NO_PICTURE);
    EXPECT_EQ(H264Dec_DecodeImmediate(i.d, nullptr, 0, 0, 0, &pic), H264DEC_NO_PICTURE);
    EXPECT_EQ(H264Dec_EnhanceLuma(i.d, &pic, 0), H264DEC_BAD_ARGUMENTS);
}

TEST(Instance, ProcessorLevelChoosesKernelSet) {
    EXPECT_GE(DetectCpuLevel(), 2);
    H264DecoderParams p{};
    EXPECT_EQ(h264::CreateDecoder(p, 1), nullptr);  // MMX without CMOV
    H264Decoder* d = h264::CreateDecoder(p, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kernelSet, h264::KernelSet::kPortable);
    // Every slot of the members built so far is filled, the never-called ones too.
    void* const* slots = reinterpret_cast<void* const*>(&d->kt);
    for (int slot = 0; slot < 26; ++slot) EXPECT_NE(slots[slot], nullptr) << "slot " << slot + 1;
    for (int slot = 27; slot < 31; ++slot) EXPECT_NE(slots[slot], nullptr) << "slot " << slot + 1;
    h264::DestroyDecoder(d);
}

// Any cut of the input into calls decodes as the whole.
TEST(Instance, StreamSplitAnywhereDecodesAlike) {
    const std::vector<uint8_t> s = Fixture("baseline_slices.264");
    const std::vector<std::string> expected = FixtureMd5("baseline_slices.md5");
    for (size_t piece : {size_t(1), size_t(7), size_t(1000)}) {
        SCOPED_TRACE(piece);
        Instance i(H264DEC_FLAG_PICTURE_ORDER, 22, 18, 4);
        std::vector<std::string> got;
        DecodedPicture pic{};
        for (size_t at = 0; at < s.size(); at += piece) {
            const uint32_t n = uint32_t(std::min(piece, s.size() - at));
            for (int r = H264Dec_Decode(i.d, s.data() + at, n, 0, 0, &pic, 0); r == 0;
                 r = H264Dec_Decode(i.d, nullptr, 0, 0, 0, &pic, 0))
                got.push_back(h264tool::PictureMd5(pic));
        }
        while (H264Dec_Decode(i.d, nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH) == 0)
            got.push_back(h264tool::PictureMd5(pic));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(H264Dec_Decode(i.d, nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH),
                  H264DEC_NO_PICTURE);
    }
}

TEST(Instance, EmulationPreventionAndTrailingZeros) {
    Instance i;
    DecodedPicture pic{};
    // 00 00 03 01: the 03 goes, the 01 starts nothing; 00 00 03 03 keeps the second 03.
    const std::vector<uint8_t> sei = {0, 0, 0, 1,    0x06, 0xF0, 6, 0, 0, 3, 1, 0,
                                      0, 3, 3, 0x80, 0,    0,    0, 0, 0, 0, 1};
    EXPECT_EQ(H264Dec_Decode(i.d, sei.data(), uint32_t(sei.size()), 0, 0, &pic, 0),
              H264DEC_NEED_INPUT);
    const uint8_t want[] = {0, 0, 1, 0, 0, 3};
    ASSERT_EQ(i.d->userData.size, 6u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(i.d->userData.bytes[k], want[k]) << k;
    // Trailing zeros before the next start code are not part of the unit.
    const std::vector<uint8_t> sei2 = {0x06, 0xF0, 200, 0xAB, 0x80, 0, 0, 0, 0, 0, 0, 1};
    H264Dec_Decode(i.d, sei2.data(), uint32_t(sei2.size()), 0, 0, &pic, 0);
    EXPECT_EQ(i.d->userData.size, 2u);
}

TEST(Instance, InvalidRingEntriesAreSkipped) {
    Instance i;
    DecodedPicture pic{};
    i.d->ring[0] = i.d->poolSize;
    i.d->ring[1] = 3;
    i.d->ringWrite = 2;
    ASSERT_EQ(H264Dec_PopOutput(i.d, &pic), H264DEC_PICTURE);
    EXPECT_EQ(pic.poolIndex, 3);
    EXPECT_EQ(H264Dec_PopOutput(i.d, &pic), H264DEC_NO_PICTURE);
}

// Immediate output: a picture leaves when the next one starts, the last at
// flush; each carries the time stamp of the call that decoded its slice.
TEST(Instance, ImmediateOutputAndTimeStamps) {
    const std::vector<uint8_t> s = Fixture("baseline.264");
    const std::vector<std::string> expected = FixtureMd5("baseline.md5");
    std::vector<size_t> units = StartCodes(s);
    units.push_back(s.size());
    Instance i(0, 22, 18, 2);
    DecodedPicture pic{};
    std::vector<std::string> got;
    std::vector<uint32_t> stamps;
    // One unit per call, stamped with its position.
    for (size_t u = 0; u + 1 < units.size(); ++u) {
        const uint32_t stamp = uint32_t(u + 100);
        for (int r = H264Dec_Decode(i.d, s.data() + units[u], uint32_t(units[u + 1] - units[u]),
                                    stamp, 0, &pic, 0);
             r == 0; r = H264Dec_Decode(i.d, nullptr, 0, stamp, 0, &pic, 0)) {
            got.push_back(h264tool::PictureMd5(pic));
            stamps.push_back(pic.timeStampLow);
        }
    }
    // The last slice is decoded by the flush, which then returns the pictures one by one.
    for (int n = 0; n < 4 && H264Dec_Decode(i.d, nullptr, 0, 7, 0, &pic, H264DEC_DECODE_FLUSH) == 0;
         ++n)
        got.push_back(h264tool::PictureMd5(pic));
    EXPECT_EQ(H264Dec_Decode(i.d, nullptr, 0, 7, 0, &pic, H264DEC_DECODE_FLUSH),
              H264DEC_NO_PICTURE);
    EXPECT_EQ(got, expected);
    // A slice is decoded when the next start code comes, in the next call.
    ASSERT_GE(stamps.size(), 2u);
    EXPECT_GT(stamps[1], stamps[0]);
}

// Offsets where access units begin: the stream's start, then every unit
// after a slice that is no further slice of the same picture.
std::vector<size_t> AccessUnits(const std::vector<uint8_t>& s) {
    std::vector<size_t> at = {0};
    bool afterSlice = false;
    for (size_t u : StartCodes(s)) {
        if (u + 4 >= s.size()) break;
        const int type = s[u + 3] & 0x1F;
        const bool slice = type == 1 || type == 5;
        const bool firstSlice = slice && (s[u + 4] & 0x80) != 0;  // first_mb_in_slice 0
        if (afterSlice && (!slice || firstSlice)) at.push_back(u > 0 && s[u - 1] == 0 ? u - 1 : u);
        afterSlice = slice;
    }
    at.push_back(s.size());
    return at;
}

// With the picture-end word each access unit's picture leaves with the calls
// of that unit, stamped with them; an access unit given in two calls, the
// word only with the second, leaves with the second.
TEST(Instance, PictureEndLetsEachPictureOutWithItsOwnCall) {
    const struct {
        const char* name;
        uint32_t flags;
        bool split;
    } cases[] = {{"p_baseline_ref2", 0, false},
                 {"p_baseline_ref2", H264DEC_FLAG_WORKERS, true},
                 {"p_baseline_slices4", H264DEC_FLAG_WORKERS, false},
                 {"p_baseline_slices4", 0, true},
                 {"cabac_high_fake_interlaced", H264DEC_FLAG_WORKERS, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.split ? " split" : ""));
        const std::vector<uint8_t> s = Fixture(std::string(c.name) + ".264");
        const std::vector<std::string> expected = FixtureMd5(std::string(c.name) + ".md5");
        const std::vector<size_t> units = AccessUnits(s);
        ASSERT_EQ(units.size(), expected.size() + 1);
        Instance i(c.flags, 22, 18, 4);
        DecodedPicture pic{};
        std::vector<std::string> got;
        for (size_t u = 0; u + 1 < units.size(); ++u) {
            const uint32_t stamp = uint32_t(u + 100);
            size_t from = units[u];
            if (c.split) {
                const size_t half = (units[u] + units[u + 1]) / 2;
                for (int r = H264Dec_Decode(i.d, s.data() + from, uint32_t(half - from), stamp, 0,
                                            &pic, 0);
                     r == 0; r = H264Dec_Decode(i.d, nullptr, 0, stamp, 0, &pic, 0))
                    got.push_back(h264tool::PictureMd5(pic));
                EXPECT_EQ(got.size(), u) << "picture " << u << " left before its end";
                from = half;
            }
            for (int r = H264Dec_Decode(i.d, s.data() + from, uint32_t(units[u + 1] - from), stamp,
                                        0, &pic, H264DEC_DECODE_PICTURE_END);
                 r == 0;
                 r = H264Dec_Decode(i.d, nullptr, 0, stamp, 0, &pic, H264DEC_DECODE_PICTURE_END)) {
                got.push_back(h264tool::PictureMd5(pic));
                EXPECT_EQ(pic.timeStampLow, stamp);
            }
            ASSERT_EQ(got.size(), u + 1) << "picture " << u << " held";
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(H264Dec_Decode(i.d, nullptr, 0, 7, 0, &pic, H264DEC_DECODE_FLUSH),
                  H264DEC_NO_PICTURE);
    }
}

// Each call carries one access unit: what precedes its first slice, and its
// slices. With workers, a stream of several slices a picture starts them with
// its second picture: the pictures stay the same.
TEST(Instance, DecodeImmediateReturnsThePictureOfTheCall) {
    for (const char* name : {"baseline", "p_baseline_slices4"}) {
        for (const uint32_t flags : {0u, uint32_t(H264DEC_FLAG_WORKERS)}) {
            SCOPED_TRACE(std::string(name) + (flags != 0 ? " with workers" : ""));
            const std::vector<uint8_t> s = Fixture(std::string(name) + ".264");
            std::vector<size_t> units = StartCodes(s);
            units.push_back(s.size());
            Instance i(flags);
            DecodedPicture pic{};
            std::vector<std::string> got;
            const auto decode = [&](size_t from, size_t to) {
                if (H264Dec_DecodeImmediate(i.d, s.data() + from, uint32_t(to - from), 0, 0,
                                            &pic) == 0)
                    got.push_back(h264tool::PictureMd5(pic));
            };
            size_t from = 0;
            bool sliceSeen = false;
            for (size_t u = 0; u + 1 < units.size(); ++u) {
                const uint8_t type = s[units[u] + 3] & 0x1F;
                const bool slice = type == 1 || type == 5;
                const bool firstSlice = slice && (s[units[u] + 4] & 0x80) != 0;
                // A unit that opens the next access unit ends this one.
                if (sliceSeen && (firstSlice || !slice)) {
                    decode(from, units[u]);
                    from = units[u];
                    sliceSeen = false;
                }
                sliceSeen = sliceSeen || slice;
            }
            if (sliceSeen) decode(from, s.size());
            EXPECT_EQ(got, FixtureMd5(std::string(name) + ".md5"));
            EXPECT_EQ(i.d->workers != nullptr,
                      flags != 0 && std::string(name) == "p_baseline_slices4");
        }
    }
}

}  // namespace
