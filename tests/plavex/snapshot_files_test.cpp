// Snapshot files read back by the real decoders: JPEG by libjpeg-turbo's
// djpeg (no warnings, PSNR of at least 35 dB against the picture), BMP by
// ImageMagick's convert (every pixel as the conversion formulas give it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "jpeg_encoder.h"
#include "picture_files.h"
#include "qx_player.h"
#include "test_support.h"

namespace {

using qxtest::YuvPicture;

// RGB of the picture as a JFIF decoder shows it (full-range YCbCr, chroma
// repeated over its 2 x 2 pixels, as djpeg -nosmooth upsamples).
std::vector<uint8_t> JfifRgb(const YuvPicture& p) {
    // Builds packed RGB, three bytes per pixel with no stride padding, by the full-range JFIF
    // formulas; for example Y=100 with U=V=128 gives cb=cr=0 and so (100,100,100).
    std::vector<uint8_t> rgb;
    // Clamps to 0..255 before rounding, so the cast to uint8_t cannot wrap; for example y +
    // 1.402*cr = 290 becomes 255, and -12 becomes 0.
    auto clamp = [](double v) {
        return static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
    };
    for (int r = 0; r < p.height; ++r) {
        for (int x = 0; x < p.width; ++x) {
            const double y = p.Y(x, r), cb = p.U(x, r) - 128.0, cr = p.V(x, r) - 128.0;
            rgb.push_back(clamp(y + 1.402 * cr));
            rgb.push_back(clamp(y - 0.344136 * cb - 0.714136 * cr));
            rgb.push_back(clamp(y + 1.772 * cb));
        }
    }
    return rgb;
}

// Copies exactly width luma samples per row and skips any yStride padding, so the result lines up
// with djpeg's grayscale output sample for sample.
std::vector<uint8_t> Luma(const YuvPicture& p) {
    std::vector<uint8_t> y;
    for (int r = 0; r < p.height; ++r) {
        for (int x = 0; x < p.width; ++x) y.push_back(p.Y(x, r));
    }
    return y;
}

// Runs djpeg in dir and parses its standard output as PNM. Failures are EXPECTs, not ASSERTs, so
// the Pnm is returned either way and the caller's width and height asserts end a bad case.
qxtest::Pnm Djpeg(const std::string& dir, const std::string& jpg, const std::string& options) {
    const qxtest::CommandResult r = qxtest::RunCommand(dir, "djpeg " + options + " " + jpg);
    EXPECT_EQ(r.status, 0) << options;
    EXPECT_EQ(r.err, "") << options;  // no warnings
    qxtest::Pnm pnm;
    EXPECT_TRUE(qxtest::ParsePnm({r.out.begin(), r.out.end()}, &pnm));
    return pnm;
}

TEST(SnapshotFiles, JpegDecodesCleanlyAtEverySize) {
    const std::string dir = qxtest::ScratchDir();
    // The sizes mix large frames, widths and heights that are not multiples of 8 or 16 (33x17,
    // 351x289, 17x31), a single pixel and one exact 8x8 block, each at its own quality.
    const struct {
        int w, h, quality;
    } cases[] = {{352, 288, 50}, {1920, 1080, 80}, {2592, 1944, 75}, {33, 17, 90},
                 {1, 1, 80},     {8, 8, 80},       {351, 289, 85},   {17, 31, 95}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const YuvPicture p = qxtest::WavePicture(c.w, c.h);
        // The room is three bytes per pixel plus 4096 for headers and tables; for example 1x1 gets
        // 4099 bytes. The capacity is passed to the encoder along with the buffer.
        std::vector<uint8_t> out(static_cast<size_t>(c.w) * c.h * 3 + 4096);
        int32_t length = 0;
        // The first group is the picture: the luma plane and stride, the U and V planes sharing
        // uvStride, and the size. The second is the output buffer, its capacity and where the
        // written length goes.
        ASSERT_EQ(qxjpeg::JpegEncodePicture(
                      {p.y.data(), p.yStride, p.u.data(), p.v.data(), p.uvStride, c.w, c.h},
                      {out.data(), static_cast<int32_t>(out.size()), &length}, c.quality),
                  qxjpeg::kJpegOk);
        const std::string jpg = dir + "/snap.jpg";
        qxtest::WriteFile(jpg, out.data(), length);
        // -nosmooth makes djpeg repeat each chroma sample instead of interpolating, which is what
        // JfifRgb assumes, so the PSNR compares like with like.
        const qxtest::Pnm rgb = Djpeg(dir, jpg, "-nosmooth -ppm");
        ASSERT_EQ(rgb.width, c.w);
        ASSERT_EQ(rgb.height, c.h);
        EXPECT_GE(qxtest::Psnr(rgb.samples, JfifRgb(p)), 35.0);
        // A second decode with -grayscale checks luma on its own, so a good chroma result cannot
        // mask luma error.
        const qxtest::Pnm grey = Djpeg(dir, jpg, "-grayscale -pnm");
        EXPECT_GE(qxtest::Psnr(grey.samples, Luma(p)), 35.0);
    }
}

// The largest coefficients there are: a one-pixel checkerboard of 0 and 255
// at quality 100 still codes within baseline's ranges.
TEST(SnapshotFiles, ExtremeCheckerboardAtQuality100) {
    const std::string dir = qxtest::ScratchDir();
    YuvPicture p = qxtest::FlatPicture(64, 64, 0, 0, 255);
    for (int r = 0; r < 64; ++r) {
        for (int x = 0; x < 64; ++x) p.y[r * p.yStride + x] = ((x + r) & 1) ? 255 : 0;
    }
    // U samples alternate 0 and 255 by index across the whole plane, stride padding included, so
    // the chroma also carries maximum-contrast content.
    for (size_t i = 0; i < p.u.size(); ++i) p.u[i] = (i & 1) ? 255 : 0;
    std::vector<uint8_t> out(1 << 20);
    int32_t length = 0;
    ASSERT_EQ(qxjpeg::JpegEncodePicture(
                  {p.y.data(), p.yStride, p.u.data(), p.v.data(), p.uvStride, 64, 64},
                  {out.data(), static_cast<int32_t>(out.size()), &length}, 100),
              qxjpeg::kJpegOk);
    const std::string jpg = dir + "/board.jpg";
    qxtest::WriteFile(jpg, out.data(), length);
    // Only the grayscale decode is compared here; the test needs the file to decode cleanly and
    // the extreme luma to survive.
    const qxtest::Pnm grey = Djpeg(dir, jpg, "-grayscale -pnm");
    EXPECT_GE(qxtest::Psnr(grey.samples, Luma(p)), 35.0);
}

// Every pixel of "x,y: (r,g,b) ..." lines against the player's formulas.
TEST(SnapshotFiles, BmpReadsBackPixelForPixel) {
    const std::string dir = qxtest::ScratchDir();
    // The widths exercise BMP's four-byte row rounding: 33 gives 99 pixel bytes plus 1 pad, 31
    // gives 93 plus 3, 50 gives 150 plus 2, 1 gives 3 plus 1, and 352 gives 1056 with none.
    for (const auto& size : {std::pair{352, 288}, {33, 9}, {31, 7}, {1, 1}, {50, 3}}) {
        const int w = size.first, h = size.second;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const YuvPicture p = qxtest::WavePicture(w, h);
        // The file is the 54-byte BMP header (14-byte file header plus 40-byte info header)
        // followed by the rows; for example 33x9 with 100-byte rows is 100*9+54 = 954 bytes.
        const int32_t fileBytes = plavex::BmpRowBytes(w) * h + 54;
        std::vector<uint8_t> out(fileBytes);
        int32_t length = 0;
        ASSERT_EQ(
            plavex::BmpEncodePicture({p.y.data(), p.yStride, p.u.data(), p.v.data(), p.uvStride}, w,
                                     h, out.data(), fileBytes, &length),
            0);
        ASSERT_EQ(length, fileBytes);
        // Byte 10 starts the pixel-data offset field, so the pixels must begin right after the two
        // headers.
        EXPECT_EQ(out[10], 54);
        // Only the low two bytes of the four-byte height field are read, which is enough for these
        // heights.
        EXPECT_EQ(out[22] | out[23] << 8, h);  // positive: bottom-up rows
        const int pad = plavex::BmpRowBytes(w) - w * 3;
        // Every padding byte after each row's w*3 pixel bytes must be zero.
        for (int r = 0; r < h; ++r) {
            for (int i = 0; i < pad; ++i)
                EXPECT_EQ(out[54 + r * plavex::BmpRowBytes(w) + w * 3 + i], 0);
        }
        const std::string bmp = dir + "/snap.bmp";
        qxtest::WriteFile(bmp, out.data(), length);
        const qxtest::CommandResult r = qxtest::RunCommand(dir, "convert " + bmp + " txt:");
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        int seen = 0, wrong = 0;
        size_t pos = r.out.find('\n');  // past the "# ImageMagick pixel enumeration" line
        // Walks the output one line at a time; lines that do not match the pixel pattern are
        // skipped, and the pos + 1 bound stops at a trailing newline.
        while (pos != std::string::npos && pos + 1 < r.out.size()) {
            int x, y, red, green, blue;
            if (std::sscanf(r.out.c_str() + pos + 1, "%d,%d: (%d,%d,%d", &x, &y, &red, &green,
                            &blue) == 5) {
                ++seen;
                // ImageMagick's txt: coordinates count y from the top, so they index the picture
                // directly even though the file stores rows bottom-up.
                const qxtest::Rgb want = qxtest::PlayerRgb(p.Y(x, y), p.U(x, y), p.V(x, y));
                if (want.r != red || want.g != green || want.b != blue) ++wrong;
            }
            pos = r.out.find('\n', pos + 1);
        }
        // The count of matched lines must equal w*h, so a short or truncated listing fails even
        // when no pixel differs.
        EXPECT_EQ(seen, w * h);
        EXPECT_EQ(wrong, 0);
    }
}

// The buffer is one byte short. A refusal must leave length at -7 and the 0xEE fill in place, so
// nothing is written on failure.
TEST(SnapshotFiles, BmpRefusesAShortBuffer) {
    const YuvPicture p = qxtest::WavePicture(33, 9);
    const int32_t fileBytes = plavex::BmpRowBytes(33) * 9 + 54;
    std::vector<uint8_t> out(fileBytes - 1, 0xEE);
    int32_t length = -7;
    EXPECT_EQ(plavex::BmpEncodePicture({p.y.data(), p.yStride, p.u.data(), p.v.data(), p.uvStride},
                                       33, 9, out.data(), fileBytes - 1, &length),
              QX_PLAYER_ERR_NO_ROOM);
    EXPECT_EQ(length, -7);
    EXPECT_EQ(out[0], 0xEE);
}

}  // namespace
