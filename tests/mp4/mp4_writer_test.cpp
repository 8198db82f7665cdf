// Files of the write side: the brands of each kind, the box layout read back
// by our reader and (on the build machine) by ffprobe, and the temporary
// table file that never outlives the handle.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "mp4/mp4ff.h"
#include "mp4_builder.h"

using namespace mp4test;
using namespace plavex::media::mp4;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t FilesIn(const std::string& dir) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

#ifdef QX_FFPROBE
std::string ProbeBrands(const std::string& path) {
    const std::string command = std::string(QX_FFPROBE) +
                                " -v error -show_entries format_tags=major_brand,minor_version,"
                                "compatible_brands -of compact=p=0 " +
                                path;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char line[512];
    while (pipe != nullptr && std::fgets(line, sizeof(line), pipe) != nullptr) out += line;
    if (pipe != nullptr) pclose(pipe);
    return out;
}
#endif

struct KindCase {
    uint32_t kind;
    const char* brands;  // ftyp from the major brand on
    const char* probed;
};

const KindCase kKinds[] = {
    {0, "mp42\0\0\0\1mp42isom3gp6",
     "tag:major_brand=mp42|tag:minor_version=1|tag:compatible_brands=mp42isom3gp6\n"},
    {1,
     "3gp5\0\0\5\0"
     "3gp53gp4isom",
     "tag:major_brand=3gp5|tag:minor_version=1280|tag:compatible_brands=3gp53gp4isom\n"},
    {2,
     "3g2a\0\0\0\1"
     "3g2aisommp42",
     "tag:major_brand=3g2a|tag:minor_version=1|tag:compatible_brands=3g2aisommp42\n"},
};

class Mp4Writer : public ::testing::TestWithParam<KindCase> {};

TEST_P(Mp4Writer, BrandsAndBoxesReadBack) {
    for (int mode : {1, 2}) {
        const std::string path = TempPath("written.mp4");
        const std::string dir = std::filesystem::path(path).parent_path().string();
        uint32_t kind = GetParam().kind;
        Mp4Handle h = nullptr;
        ASSERT_EQ(Mp4ff_Open(path.c_str(), mode, &kind, &h), kMp4Ok);
        uint8_t buffer[16];
        uint32_t size = sizeof(buffer), time = 0;
        uint8_t key = 0;
        EXPECT_EQ(Mp4ff_ReadVideoSample(h, buffer, &size, &key, &time), kMp4WriteMode);
        EXPECT_EQ(Mp4ff_ReadAudioSample(h, buffer, &size, &time), kMp4WriteMode);
        ASSERT_EQ(Mp4ff_Close(h), kMp4Ok);
        EXPECT_EQ(FilesIn(dir), 1u);  // no table file left behind
        const std::string bytes = ReadAll(path);
        ASSERT_GE(bytes.size(), 36u + 116u);
        EXPECT_EQ(bytes.substr(0, 8), U32(28) + "ftyp");
        EXPECT_EQ(bytes.substr(8, 20), std::string(GetParam().brands, 20));
        EXPECT_EQ(bytes.substr(28, 8), U32(8) + "mdat");
        const size_t moov = GetParam().kind == 0 ? 8 + 108 + 21 : 8 + 108;
        EXPECT_EQ(bytes.size(), 36 + moov);
        EXPECT_EQ(bytes.substr(36, 16), U32(uint32_t(moov)) + "moov" + U32(108) + "mvhd");
        uint32_t readKind = 99;
        ASSERT_EQ(Mp4ff_Open(path.c_str(), 0, &readKind, &h), kMp4Ok);
        EXPECT_EQ(readKind, GetParam().kind);
        Mp4MovieInfo movie{};
        EXPECT_EQ(Mp4ff_GetMovieInfo(h, &movie), kMp4Ok);
        EXPECT_EQ(movie.timescale, 1000u);
        Mp4ff_Close(h);
#ifdef QX_FFPROBE
        EXPECT_EQ(ProbeBrands(path), GetParam().probed) << mode;
#endif
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Mp4Writer, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::to_string(info.param.kind); });

TEST(Mp4WriterTables, TwoWritersInOneFolderAndFailedOpensLeaveNoTableFile) {
    const std::string a = TempPath("a.mp4"), b = TempPath("b.mp4");
    const std::string dir = std::filesystem::path(a).parent_path().string();
    uint32_t kind = 0;
    Mp4Handle ha = nullptr, hb = nullptr;
    ASSERT_EQ(Mp4ff_Open(a.c_str(), 1, &kind, &ha), kMp4Ok);
    ASSERT_EQ(Mp4ff_Open(b.c_str(), 1, &kind, &hb), kMp4Ok);
    EXPECT_EQ(Mp4ff_Close(ha), kMp4Ok);
    EXPECT_EQ(Mp4ff_Close(hb), kMp4Ok);
    EXPECT_EQ(FilesIn(dir), 2u);
    kind = 3;
    EXPECT_EQ(Mp4ff_Open(a.c_str(), 1, &kind, &ha), kMp4BadArgument);
    EXPECT_EQ(Mp4ff_Open(a.c_str(), 1, nullptr, &ha), kMp4Null);
    kind = 0;
    EXPECT_EQ(Mp4ff_Open((dir + "/missing/c.mp4").c_str(), 1, &kind, &ha), kMp4OpenFailed);
    EXPECT_EQ(FilesIn(dir), 2u);
}

}  // namespace
