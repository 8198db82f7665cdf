// Whole streams against a reference decoder's per-picture MD5s: intra
// streams made by x264 at build time, and the intra pictures of the
// conformance streams.
#include <gtest/gtest.h>

#include <random>

#include "decode_helpers.h"
#include "test_support.h"

namespace {

using h264test::DecodeMd5s;
using h264test::DecodeOptions;

std::string FixturePath(const std::string& name) {
    return qxtest::BinaryPath("tests/h264/fixtures/" + name);
}

struct OutputMode {
    const char* name;
    uint32_t flags;
};

class EncoderStreams : public ::testing::TestWithParam<OutputMode> {};

TEST_P(EncoderStreams, DecodeToReferencePictures) {
    const std::vector<std::string> cases = h264test::ReadLines(FixturePath("cases.txt"));
    ASSERT_FALSE(cases.empty());
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        const std::vector<std::string> expected = h264test::ReadLines(FixturePath(name + ".md5"));
        DecodeOptions o;
        o.flags = GetParam().flags;
        const std::vector<std::string> got =
            DecodeMd5s(h264test::ReadBytes(FixturePath(name + ".264")), o);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(got, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Output, EncoderStreams,
                         ::testing::Values(OutputMode{"PictureOrder", H264DEC_FLAG_PICTURE_ORDER},
                                           OutputMode{"Immediate", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConformanceCase {
    const char* file;
    size_t intraPictures;  // leading pictures made of I slices only
    bool referenceKeepsLeftCrop;
    bool fullHd = false;
};

// The reference MD5s were made by a decoder that leaves an unaligned left
// crop in the picture; CVFC1 has one.
const ConformanceCase kConformance[] = {
    {"BA1_FT_C.264", 1, true},
    {"BAMQ1_JVC_C.264", 30, true},
    {"BAMQ2_JVC_C.264", 1, true},
    {"BANM_MW_D.264", 1, true},
    {"BA_MW_D.264", 1, true},
    {"CI1_FT_B.264", 2, true},
    {"CI_MW_D.264", 1, true},
    {"CVPCMNL1_SVA_C.264", 30, true},
    {"LS_SVA_D.264", 1, true},
    {"MIDR_MW_D.264", 1, true},
    {"MPS_MW_A.264", 1, true},
    {"MR1_MW_A.264", 1, true},
    {"MR2_MW_A.264", 1, true},
    {"MR2_TANDBERG_E.264", 1, true},
    {"NLMQ1_JVC_C.264", 30, true},
    {"NLMQ2_JVC_C.264", 1, true},
    {"NRF_MW_E.264", 1, true},
    {"SVA_BA1_B.264", 17, true},
    {"SVA_BA2_D.264", 1, true},
    {"SVA_Base_B.264", 1, true},
    {"SVA_CL1_E.264", 1, true},
    {"SVA_FM1_E.264", 1, true},
    {"SVA_NL1_B.264", 17, true},
    {"SVA_NL2_E.264", 1, true},
    {"jm_1080p_allslice.264", 1, true, true},
    {"test_scalinglist_jm.264", 1, true},
    {"BA1_Sony_D.jsv", 17, true},
    {"BASQP1_Sony_C.jsv", 4, true},
    {"CVFC1_Sony_C.jsv", 1, false},
    {"NL1_Sony_D.jsv", 17, true},
    {"MR1_BT_A.h264", 1, true},
};

class ConformanceStreams : public ::testing::TestWithParam<ConformanceCase> {};

TEST_P(ConformanceStreams, IntraPicturesMatchReference) {
    const ConformanceCase& c = GetParam();
    std::string base = c.file;
    base = base.substr(0, base.find('.'));
    std::vector<std::string> expected =
        h264test::ReadFrameMd5(qxtest::TestDataPath("h264/framemd5/" + base + ".framemd5"));
    ASSERT_GE(expected.size(), c.intraPictures);
    expected.resize(c.intraPictures);
    DecodeOptions o;
    o.flags = 0;  // decoding order, so that the first pictures leave at once
    o.maxPictures = c.intraPictures;
    o.keepLeftCrop = c.referenceKeepsLeftCrop;
    if (c.fullHd) o.maxWidthMbs = 120, o.maxHeightMbs = 68;
    EXPECT_EQ(
        DecodeMd5s(h264test::ReadBytes(qxtest::TestDataPath(std::string("h264/") + c.file)), o),
        expected);
}

INSTANTIATE_TEST_SUITE_P(Intra, ConformanceStreams, ::testing::ValuesIn(kConformance),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             for (char& ch : n)
                                 if (ch == '.') ch = '_';
                             return n;
                         });

// Damaged streams and those with slice kinds this decoder drops must run
// through without a crash, a hang or a leak.
TEST(DamagedStreams, DecodeWithoutFailure) {
    for (const char* file : {"BA_MW_D_IDR_LOST.264", "BA_MW_D_P_LOST.264", "Error_I_P.264",
                             "test_qcif_cabac.264", "QCIF_2P_I_allIPCM.264"}) {
        SCOPED_TRACE(file);
        DecodeOptions o;
        o.maxPictures = 40;
        DecodeMd5s(h264test::ReadBytes(qxtest::TestDataPath(std::string("h264/") + file)), o);
    }
}

// Random damage to intra streams of both profiles: every run ends, and the
// sanitizers see no access outside the decoder's buffers.
TEST(DamagedStreams, RandomCorruptionIsSurvived) {
    std::mt19937 rng(31337);
    for (const char* name : {"baseline_slices.264", "high_cqm_jvt.264", "baseline_odd_size.264"}) {
        const std::vector<uint8_t> clean = h264test::ReadBytes(FixturePath(name));
        ASSERT_FALSE(clean.empty());
        for (int iter = 0; iter < 40; ++iter) {
            std::vector<uint8_t> s = clean;
            const int flips = std::uniform_int_distribution<int>(1, 30)(rng);
            for (int k = 0; k < flips; ++k) {
                const size_t at = std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng);
                s[at] = uint8_t(std::uniform_int_distribution<int>(0, 255)(rng));
            }
            if (iter % 4 == 0) s.resize(s.size() * 2 / 3);  // cut short
            DecodeMd5s(s);
        }
    }
}

}  // namespace
