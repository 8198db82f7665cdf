// Both kernel sets decode every stream identically: the test data's
// streams, the encoder fixtures (the fuzz target's seeds) and randomly
// damaged copies of them, on the calling thread and on the slice workers.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>

#include "decode_helpers.h"
#include "stream_size.h"
#include "test_support.h"

namespace {

// Collects the files in dir that end in .264, .h264 or .jsv, sorted so that parameter indices and
// case names stay the same from run to run. A directory that cannot be opened gives an empty list.
std::vector<std::string> StreamsIn(const std::string& dir) {
    std::vector<std::string> paths;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            for (const char* ext : {".264", ".h264", ".jsv"})
                if (name.size() > 4 && name.rfind(ext) == name.size() - std::strlen(ext))
                    paths.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> AllStreams() {
    // The test data's streams come first, then the encoder fixtures.
    std::vector<std::string> all = StreamsIn(qxtest::TestDataPath("h264"));
    for (const std::string& p : StreamsIn(qxtest::BinaryPath("tests/h264/fixtures")))
        all.push_back(p);
    return all;
}

// Decodes the stream once with the portable set and once with the SIMD set and compares the
// per-picture MD5 lists. The size starts at 80x45 macroblocks and 16 reference frames unless
// FirstSpsSize overwrites it.
void ExpectSetsAgree(const std::vector<uint8_t>& stream, uint32_t flags) {
    // Instances as small as the stream allows: creation zeroes the pool.
    h264test::DecodeOptions o;
    h264tool::StreamSize size{80, 45, 16};
    h264tool::FirstSpsSize(stream, &size);
    o.maxWidthMbs = size.widthMbs;
    o.maxHeightMbs = size.heightMbs;
    o.maxRefFrames = size.refFrames;
    o.flags = flags;
    // Level 2 selects the portable set, as in h264kernelcheck's FillKernelTable(&c.portable, 2),
    // and level 5 selects the SIMD one.
    o.processorLevel = 2;
    const std::vector<std::string> portable = h264test::DecodeMd5s(stream, o);
    o.processorLevel = 5;
    const std::vector<std::string> simd = h264test::DecodeMd5s(stream, o);
    EXPECT_EQ(portable, simd);
}

class KernelSetsOnStream : public ::testing::TestWithParam<std::string> {};

TEST_P(KernelSetsOnStream, SimdEqualsPortable) {
    const std::vector<uint8_t> s = h264test::ReadBytes(GetParam());
    ASSERT_FALSE(s.empty());
    // Each stream is checked twice: once decoded on the calling thread and once with the slice
    // workers on.
    ExpectSetsAgree(s, H264DEC_FLAG_PICTURE_ORDER);
    ExpectSetsAgree(s, H264DEC_FLAG_PICTURE_ORDER | H264DEC_FLAG_WORKERS);
}

// One case per stream, named by its file.
std::string StreamName(const ::testing::TestParamInfo<std::string>& info) {
    // Takes the part after the last slash or backslash. When there is neither, npos + 1 wraps to 0
    // and the whole string is kept.
    std::string name = info.param.substr(info.param.find_last_of("/\\") + 1);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    // gtest names accept only letters, digits and underscores. The index suffix keeps names apart
    // that map alike, such as "a.264" and "a_264".
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Streams, KernelSetsOnStream, ::testing::ValuesIn(AllStreams()),
                         StreamName);

// Catches a wrong data path: the parameterised suite would otherwise just run fewer cases and
// still pass.
TEST(KernelSets, EveryStreamIsCovered) {
    EXPECT_GT(AllStreams().size(), 40u);
}

TEST(KernelSets, SimdEqualsPortableOnDamagedStreams) {
    // The fixed seed makes the damage the same on every run.
    std::mt19937 rng(4242);
    for (const std::string& path : StreamsIn(qxtest::BinaryPath("tests/h264/fixtures"))) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> clean = h264test::ReadBytes(path);
        ASSERT_FALSE(clean.empty());
        for (int iter = 0; iter < 4; ++iter) {
            std::vector<uint8_t> s = clean;
            // Each of the four copies gets between 1 and 20 bytes replaced by random values. The
            // range 0..s.size()-1 needs a non-empty stream, which the ASSERT above ensures.
            const int flips = std::uniform_int_distribution<int>(1, 20)(rng);
            for (int k = 0; k < flips; ++k) {
                const size_t at = std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng);
                s[at] = uint8_t(std::uniform_int_distribution<int>(0, 255)(rng));
            }
            ExpectSetsAgree(s, H264DEC_FLAG_PICTURE_ORDER);
        }
    }
}

}  // namespace
