// JPEG snapshot files: sizes accepted and refused, the colour conversion's
// exact bytes, and files read back by djpeg.
#include "jpeg_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "test_support.h"

namespace qxjpeg {
namespace {

// A BGR picture, bottom-up: left half grey 200, right half colour ramps.
std::vector<uint8_t> Picture(int w, int h) {
    // size_t keeps w * h * 3 from overflowing int.
    std::vector<uint8_t> p(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p[(size_t(y) * w + x) * 3];
            if (x < w / 2) {
                px[0] = px[1] = px[2] = 200;
            } else {
                // The ramps wrap through the uint8_t casts.
                px[0] = uint8_t(x * 7), px[1] = uint8_t(y * 5), px[2] = uint8_t(x + y);
            }
        }
    return p;
}

TEST(JpegFile, ConversionOfWhiteAndBlack) {
    // Source row 0 is white and row 1 black, both 2 pixels wide in BGR.
    const uint8_t pixels[2 * 2 * 3] = {255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0};
    // The chroma plane holds w * (h / 2) bytes, two for this 2 x 2 picture.
    uint8_t y[4], c[2];
    ConvertBgrToYcc420(y, c, pixels, 2, 2);
    // Output rows run top-down, so output row 1 comes from source row 0. Luma spans 16 (black) to
    // 235 (white).
    EXPECT_EQ(y[2], 235);  // source row 0 is the bottom row
    EXPECT_EQ(y[0], 16);
    EXPECT_EQ(c[0], 128);  // Cr of the white lower row
    EXPECT_EQ(c[1], 128);  // Cb of the black upper row
}

struct SizeCase {
    int w, h;
    bool accepted;
};

TEST(JpegFile, SizesAcceptedAndRefused) {
    const SizeCase cases[] = {{704, 576, true},    {352, 244, true},  {2596, 1944, false},
                              {2592, 1948, false}, {642, 480, false}, {16, 12, false},
                              {4, 16, true}};
    const std::string dir = qxtest::ScratchDir();
    JpegFileWriter writer;
    for (const SizeCase& c : cases) {
        const std::string path = plat::JoinPath(dir, "s.jpg");
        // Removing the file first makes each FileExists check see only that case's result; a
        // refused size returns -1 and leaves no file.
        plat::RemoveFile(path);
        const std::vector<uint8_t> p = Picture(c.w, c.h);
        EXPECT_EQ(writer.SaveJpegFile(path, 80, p.data(), c.w, c.h), c.accepted ? 0 : -1) << c.w;
        EXPECT_EQ(plat::FileExists(path), c.accepted) << c.w;
    }
    // Null pixels are refused too.
    EXPECT_EQ(writer.SaveJpegFile(plat::JoinPath(dir, "n.jpg"), 80, nullptr, 16, 16), -1);
}

TEST(JpegFile, AFileThatCannotBeWrittenIsReported) {
    const std::vector<uint8_t> p = Picture(16, 16);
    JpegFileWriter writer;
    // The directories do not exist, so the write must fail and leave nothing behind.
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "missing/dir/x.jpg");
    EXPECT_EQ(writer.SaveJpegFile(path, 80, p.data(), 16, 16), -1);
    EXPECT_FALSE(plat::FileExists(path));
}

#ifdef QX_DJPEG
// djpeg's luminance of a file (PGM): width, height and the bytes.
bool DecodeLuma(const std::string& jpeg, int* w, int* h, std::vector<uint8_t>* luma) {
    const std::string pgm = jpeg + ".pgm";
    const std::string command = std::string(QX_DJPEG) + " -grayscale -outfile " + pgm + " " + jpeg;
    if (std::system(command.c_str()) != 0) return false;
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(pgm, &bytes)) return false;
    int maxval = 0, used = 0;
    const std::string text(bytes.begin(), bytes.end());
    // %n is not counted in sscanf's result, so 3 means width, height and maxval were all read.
    if (std::sscanf(text.c_str(), "P5 %d %d %d%n", w, h, &maxval, &used) != 3) return false;
    // Skips the single whitespace byte that ends a PGM header.
    luma->assign(bytes.begin() + used + 1, bytes.end());
    return luma->size() == size_t(*w) * *h;
}

class JpegWidths : public ::testing::TestWithParam<std::pair<int, int>> {};

// The file holds the top height & ~15 rows of the picture's luminance.
TEST_P(JpegWidths, DjpegReadsThePicture) {
    const auto [w, h] = GetParam();
    const std::vector<uint8_t> p = Picture(w, h);
    std::vector<uint8_t> y(size_t(w) * h), c(size_t(w) * (h / 2));
    ConvertBgrToYcc420(y.data(), c.data(), p.data(), w, h);
    const std::string path = plat::JoinPath(qxtest::ScratchDir(), "p.jpg");
    JpegFileWriter writer;
    ASSERT_EQ(writer.SaveJpegFile(path, 95, p.data(), w, h), 0);
    int dw = 0, dh = 0;
    std::vector<uint8_t> luma;
    ASSERT_TRUE(DecodeLuma(path, &dw, &dh, &luma));
    ASSERT_EQ(dw, w);
    // The file holds whole 16-row bands only: 244 becomes 240, while 288, 576 and 16 stay as they
    // are.
    ASSERT_EQ(dh, h & ~15);
    double error = 0;
    // luma has w * dh bytes, so it is compared with the converter's first dh rows, the picture's
    // top ones.
    for (size_t i = 0; i < luma.size(); ++i) error += std::abs(int(luma[i]) - int(y[i]));
    EXPECT_LT(error / double(luma.size()), 2.0);
    EXPECT_EQ(writer.OutputLength(), int32_t(plat::FileSize(path)));
}

// 356 is not a multiple of 16; 352 x 244 loses its last four rows.
INSTANTIATE_TEST_SUITE_P(Sizes, JpegWidths,
                         ::testing::Values(std::make_pair(356, 288), std::make_pair(352, 244),
                                           std::make_pair(704, 576), std::make_pair(4, 16)));
#endif

}  // namespace
}  // namespace qxjpeg
