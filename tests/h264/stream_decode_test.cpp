// Whole streams against a reference decoder's MD5s: intra and P streams made
// by x264 at build time, and the conformance streams the decoder accepts.
#include <gtest/gtest.h>

#include <random>

#include "decode_helpers.h"
#include "error_codes.h"
#include "nal_writer.h"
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
                                           OutputMode{"Immediate", 0},
                                           OutputMode{"Workers", H264DEC_FLAG_PICTURE_ORDER |
                                                                     H264DEC_FLAG_WORKERS}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConformanceCase {
    const char* file;
    bool referenceKeepsLeftCrop;
    bool fullHd = false;
};

// The per-picture reference MD5s were made by a decoder that leaves an
// unaligned left crop in the picture (CVFC1 has one); the whole-output MD5
// of the MANIFEST crops as coded.
const ConformanceCase kConformance[] = {
    {"BA1_FT_C.264", true},
    {"BAMQ1_JVC_C.264", true},
    {"BAMQ2_JVC_C.264", true},
    {"BANM_MW_D.264", true},
    {"BA_MW_D.264", true},
    {"CI1_FT_B.264", true},
    {"CI_MW_D.264", true},
    {"CVPCMNL1_SVA_C.264", true},
    {"LS_SVA_D.264", true},
    {"MIDR_MW_D.264", true},
    {"MPS_MW_A.264", true},
    {"MR1_MW_A.264", true},
    {"MR2_MW_A.264", true},
    {"MR2_TANDBERG_E.264", true},
    {"NLMQ1_JVC_C.264", true},
    {"NLMQ2_JVC_C.264", true},
    {"NRF_MW_E.264", true},
    {"SVA_BA1_B.264", true},
    {"SVA_BA2_D.264", true},
    {"SVA_Base_B.264", true},
    {"SVA_CL1_E.264", true},
    {"SVA_FM1_E.264", true},
    {"SVA_NL1_B.264", true},
    {"SVA_NL2_E.264", true},
    {"jm_1080p_allslice.264", true, true},
    {"test_scalinglist_jm.264", true},
    {"BA1_Sony_D.jsv", true},
    {"BASQP1_Sony_C.jsv", true},
    {"CVFC1_Sony_C.jsv", false},
    {"NL1_Sony_D.jsv", true},
    {"MR1_BT_A.h264", true},
};

// CABAC streams of the encoder test set (Main and High, I_PCM, slices).
const ConformanceCase kCabacConformance[] = {
    {"test_cif_I_CABAC_slice.264", true},
    {"test_cif_P_CABAC_slice.264", true},
    {"test_qcif_cabac.264", true},
    {"QCIF_2P_I_allIPCM.264", true},
};

class ConformanceStreams : public ::testing::TestWithParam<ConformanceCase> {};

// Every picture against the per-picture MD5s (the first difference shows
// which picture broke), and the whole output against the MANIFEST; in both
// output modes, and with the slices decoded on the slice workers.
TEST_P(ConformanceStreams, DecodeToReference) {
    const ConformanceCase& c = GetParam();
    std::string base = c.file;
    base = base.substr(0, base.find('.'));
    const std::vector<std::string> expected =
        h264test::ReadFrameMd5(qxtest::TestDataPath("h264/framemd5/" + base + ".framemd5"));
    ASSERT_FALSE(expected.empty());
    for (uint32_t flags : {0u, uint32_t(H264DEC_FLAG_PICTURE_ORDER),
                           uint32_t(H264DEC_FLAG_PICTURE_ORDER | H264DEC_FLAG_WORKERS)}) {
        SCOPED_TRACE(flags);
        h264tool::Md5 whole;
        DecodeOptions o;
        o.flags = flags;
        o.keepLeftCrop = c.referenceKeepsLeftCrop;
        o.whole = &whole;
        if (c.fullHd) o.maxWidthMbs = 120, o.maxHeightMbs = 68;
        const std::vector<std::string> got =
            DecodeMd5s(h264test::ReadBytes(qxtest::TestDataPath(std::string("h264/") + c.file)), o);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "picture " << i;
        EXPECT_EQ(whole.HexDigest(),
                  h264test::ManifestMd5(qxtest::TestDataPath("h264/MANIFEST.tsv"), c.file));
    }
}

INSTANTIATE_TEST_SUITE_P(Cavlc, ConformanceStreams, ::testing::ValuesIn(kConformance),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             for (char& ch : n)
                                 if (ch == '.') ch = '_';
                             return n;
                         });

INSTANTIATE_TEST_SUITE_P(Cabac, ConformanceStreams, ::testing::ValuesIn(kCabacConformance),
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
        for (uint32_t flags : {0u, uint32_t(H264DEC_FLAG_PICTURE_ORDER)}) {
            SCOPED_TRACE(file);
            DecodeOptions o;
            o.flags = flags;
            const std::vector<std::string> got = DecodeMd5s(
                h264test::ReadBytes(qxtest::TestDataPath(std::string("h264/") + file)), o);
            EXPECT_LE(got.size(), 400u);
        }
    }
}

// Streams with features the decoder does not decode: every slice is dropped
// with its code, and nothing else of the stream fails.
struct RefusedCase {
    const char* file;
    uint32_t maxRefFrames;
    uint32_t code;  // of every slice, or of the SPS
};

const RefusedCase kRefused[] = {
    {"MR1_BT_A.h264", 1, h264::kErrSpsRefFramesLimit},
};

TEST(RefusedStreams, AreRefusedWithTheirCodes) {
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.file);
        H264DecoderParams p{};
        p.maxWidthMbs = 22;
        p.maxHeightMbs = 18;
        p.maxRefFrames = c.maxRefFrames;
        H264Decoder* d = H264Dec_Create(&p);
        ASSERT_NE(d, nullptr);
        const auto units = h264test::SplitNalUnits(
            h264test::ReadBytes(qxtest::TestDataPath(std::string("h264/") + c.file)));
        size_t refused = 0;
        for (const auto& nal : units) {
            if (nal.size() < 2) continue;
            const uint32_t type = nal[0] & 31;
            const uint32_t r = h264test::DecodeNal(d, nal);
            if ((type == 1 || type == 5 || type == 7) && r == c.code) ++refused;
            if (type == 1 || type == 5) {
                EXPECT_GE(r, uint32_t(h264::kErrNalType)) << r;  // never decoded
            }
        }
        EXPECT_GT(refused, 0u);
        H264Dec_Destroy(d);
    }
}

// Random damage to streams of both profiles and entropy coders, with and
// without slice workers: every run ends, and the sanitizers see no access
// outside the decoder's buffers.
TEST(DamagedStreams, RandomCorruptionIsSurvived) {
    std::mt19937 rng(31337);
    for (const char* name :
         {"baseline_slices.264", "high_cqm_jvt.264", "baseline_odd_size.264", "p_baseline_ref2.264",
          "p_high_8x8.264", "p_high_fake_interlaced.264", "cabac_high.264",
          "cabac_high_slice_max_mbs7.264", "cabac_main_odd_size.264"}) {
        const std::vector<uint8_t> clean = h264test::ReadBytes(FixturePath(name));
        ASSERT_FALSE(clean.empty());
        for (int iter = 0; iter < 30; ++iter) {
            std::vector<uint8_t> s = clean;
            const int flips = std::uniform_int_distribution<int>(1, 30)(rng);
            for (int k = 0; k < flips; ++k) {
                const size_t at = std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng);
                s[at] = uint8_t(std::uniform_int_distribution<int>(0, 255)(rng));
            }
            if (iter % 4 == 0) s.resize(s.size() * 2 / 3);  // cut short
            // Every other run decodes the slices on the slice workers.
            DecodeOptions o;
            if (iter % 2) o.flags |= H264DEC_FLAG_WORKERS;
            DecodeMd5s(s, o);
        }
    }
}

}  // namespace
