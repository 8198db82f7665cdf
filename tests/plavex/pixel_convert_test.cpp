// The pixel converters of both sets against a direct per-pixel reading of
// the conversion formulas: random pictures of odd and even sizes, the named
// colours, the bottom-up RGB24 read, and no byte written outside the rows.
#include "pixel_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "picture_files.h"
#include "platform/cpu_level.h"

namespace {

using plavex::ConverterSet;
using plavex::PixelFormat;

// Padded planes: Y rows get 5 extra bytes and chroma rows 3. For 33x9 in 4:2:0 the Y stride is 38,
// the chroma stride 20 and there are 5 chroma rows; 4:2:2 keeps one chroma row per Y row.
struct Picture {
    int w, h, yStride, uvStride, chromaRows;
    std::vector<uint8_t> y, u, v;
    Picture(int width, int height, bool is422)
        : w(width),
          h(height),
          yStride(width + 5),
          uvStride((width + 1) / 2 + 3),
          chromaRows(is422 ? height : (height + 1) / 2),
          y(yStride * height),
          u(uvStride * chromaRows),
          v(uvStride * chromaRows) {}
    // A non-owning view, valid while this Picture lives.
    plavex::PlanarPicture Planes() const {
        return {y.data(), yStride, u.data(), v.data(), uvStride};
    }
};

Picture RandomPicture(int w, int h, bool is422, unsigned seed) {
    Picture p(w, h, is422);
    std::mt19937 rng(seed);
    // Every byte, padding included, gets a random value.
    for (auto* plane : {&p.y, &p.u, &p.v}) {
        for (auto& s : *plane) s = static_cast<uint8_t>(rng());
    }
    // Extreme samples at the picture's edges, where the steps end.
    p.y[0] = 0;
    // The last sample of the first row; for width 1 this overwrites y[0].
    p.y[w - 1] = 255;
    p.u[0] = 0;
    p.v[0] = 255;
    return p;
}

// Expected bytes of destination row i.
std::vector<uint8_t> ReferenceRow(PixelFormat f, const Picture& p, int row, bool is422) {
    // In 4:2:0 two rows share a chroma row, so row 7 reads chroma row 3.
    const int c = is422 ? row : row / 2;
    const uint8_t* Y = &p.y[row * p.yStride];
    const uint8_t* U = &p.u[c * p.uvStride];
    const uint8_t* V = &p.v[c * p.uvStride];
    std::vector<uint8_t> out;
    if (f == PixelFormat::kYuy2 || f == PixelFormat::kUyvy) {
        for (int x = 0; x < p.w; x += 2) {
            // For an odd width the last pair repeats the final Y sample: width 33 ends with x = 32
            // and y1 = Y[32], giving 17 pairs of 4 bytes.
            const uint8_t y0 = Y[x], y1 = Y[std::min(x + 1, p.w - 1)];
            if (f == PixelFormat::kYuy2) {
                out.insert(out.end(), {y0, U[x / 2], y1, V[x / 2]});
            } else {
                out.insert(out.end(), {U[x / 2], y0, V[x / 2], y1});
            }
        }
        return out;
    }
    for (int x = 0; x < p.w; ++x) {
        // Both pixels of a pair use the chroma sample at x/2.
        const qxtest::Rgb c3 = qxtest::PlayerRgb(Y[x], U[x / 2], V[x / 2]);
        const auto b = static_cast<uint8_t>(c3.b), g = static_cast<uint8_t>(c3.g),
                   r = static_cast<uint8_t>(c3.r);
        int word = 0;
        switch (f) {
            case PixelFormat::kRgb32:
                // Each pixel is stored as B, G, R and a zero byte.
                out.insert(out.end(), {b, g, r, 0});
                continue;
            case PixelFormat::kRgb24:
                out.insert(out.end(), {b, g, r});
                continue;
            case PixelFormat::kRgb565:
                // The default case builds the kRgb555 word. Both 16-bit words are stored low byte
                // first.
                word = ((r >> 3) << 11) | ((g >> 3) << 6) | (b >> 3);
                break;
            default:
                word = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                break;
        }
        out.push_back(static_cast<uint8_t>(word));
        out.push_back(static_cast<uint8_t>(word >> 8));
    }
    return out;
}

// member points into ConverterSet, so each case can run against every set.
struct Case {
    const char* name;
    PixelFormat format;
    plavex::ConvertFn ConverterSet::*member;
    bool is422;
};

// The order matters: kCases[4] is taken as the RGB24 case below.
const Case kCases[] = {
    {"I420ToYuy2", PixelFormat::kYuy2, &ConverterSet::i420ToYuy2, false},
    {"I422ToYuy2", PixelFormat::kYuy2, &ConverterSet::i422ToYuy2, true},
    {"I420ToUyvy", PixelFormat::kUyvy, &ConverterSet::i420ToUyvy, false},
    {"I420ToRgb32", PixelFormat::kRgb32, &ConverterSet::i420ToRgb32, false},
    {"I420ToRgb24", PixelFormat::kRgb24, &ConverterSet::i420ToRgb24, false},
    {"I420ToRgb565", PixelFormat::kRgb565, &ConverterSet::i420ToRgb565, false},
    {"I420ToRgb555", PixelFormat::kRgb555, &ConverterSet::i420ToRgb555, false},
};

// The portable set and the set of this processor (SSE2 members on x86).
struct NamedSet {
    const char* name;
    int32_t level;
    // Each call builds a new set filled for level.
    ConverterSet set() const {
        ConverterSet s{};
        plavex::FillConverterSet(&s, level);
        return s;
    }
};
// portable is filled at plat::kLevelCmov, simd at the level this processor reports.
const NamedSet kSets[] = {{"portable", plat::kLevelCmov}, {"simd", plat::ProcessorLevel()}};

constexpr uint8_t kGuard = 0xA5;

// Converts into rows with a gap after each; the buffer ends with the last
// row, so the sanitizer catches a write past it and the gaps show others.
std::vector<uint8_t> Convert(const Case& c, const ConverterSet& set, const Picture& p, int height) {
    // Pitch is 7 bytes more than a row, so each row is followed by a gap.
    const int rowBytes = plavex::ConvertedRowBytes(c.format, p.w);
    const int pitch = rowBytes + 7;
    const int rows = std::abs(height);
    // The buffer ends with the last row's final byte: 9 rows of 68 bytes at pitch 75 take 75*8 +
    // 68 = 668 bytes.
    std::vector<uint8_t> dst(static_cast<size_t>(pitch) * (rows - 1) + rowBytes, kGuard);
    (set.*c.member)(p.Planes(), {dst.data(), p.w, height, pitch});
    // Checks only the gaps between rows; nothing follows the last row.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int i = rowBytes; i < pitch; ++i) {
            EXPECT_EQ(dst[r * pitch + i], kGuard) << "row " << r << " gap byte " << i;
        }
    }
    return dst;
}

TEST(PixelConverters, BothSetsMatchTheFormulasOnEverySize) {
    const int sizes[][2] = {{352, 288}, {33, 9}, {17, 1}, {1, 1},  {2, 3},
                            {31, 7},    {48, 5}, {15, 2}, {50, 4}, {65, 3}};
    unsigned seed = 1;
    for (const Case& c : kCases) {
        for (const auto& size : sizes) {
            // Each case and size gets its own seed, and both sets convert the same picture.
            const Picture p = RandomPicture(size[0], size[1], c.is422, seed++);
            const int rowBytes = plavex::ConvertedRowBytes(c.format, p.w);
            for (const auto& s : kSets) {
                SCOPED_TRACE(std::string(c.name) + " " + s.name + " " + std::to_string(p.w) + "x" +
                             std::to_string(p.h));
                const std::vector<uint8_t> dst = Convert(c, s.set(), p, p.h);
                for (int r = 0; r < p.h; ++r) {
                    const std::vector<uint8_t> want = ReferenceRow(c.format, p, r, c.is422);
                    // The reference length must equal ConvertedRowBytes, which also checks that
                    // function's row width.
                    ASSERT_EQ(static_cast<int>(want.size()), rowBytes);
                    const int pitch = rowBytes + 7;
                    // Only the row bytes are compared; the gaps were already checked in Convert.
                    ASSERT_TRUE(std::equal(want.begin(), want.end(), dst.begin() + r * pitch))
                        << "row " << r;
                }
            }
        }
    }
}

TEST(PixelConverters, NamedColours) {
    // Y 5 expects black, because Y below 16 is clamped before scaling.
    const struct {
        int y, u, v;
        qxtest::Rgb want;
    } colours[] = {{16, 128, 128, {0, 0, 0}},   {235, 128, 128, {255, 255, 255}},
                   {81, 90, 240, {254, 0, 0}},  {145, 54, 34, {0, 255, 0}},
                   {41, 240, 110, {0, 0, 255}}, {5, 128, 128, {0, 0, 0}}};
    for (const auto& c : colours) {
        // Two rows share one chroma row, and every sample, padding included, holds the colour.
        Picture p(40, 2, false);
        std::fill(p.y.begin(), p.y.end(), c.y);
        std::fill(p.u.begin(), p.u.end(), c.u);
        std::fill(p.v.begin(), p.v.end(), c.v);
        for (const auto& s : kSets) {
            // Tightly packed rows: the pitch is 160, or 40 pixels times 4 bytes.
            std::vector<uint8_t> dst(40 * 4 * 2);
            s.set().i420ToRgb32(p.Planes(), {dst.data(), 40, 2, 160});
            // Checks both edges and the middle; RGB32 stores bytes as B, G, R.
            for (int x : {0, 17, 39}) {
                EXPECT_EQ(dst[x * 4 + 2], c.want.r) << s.name << " Y " << c.y;
                EXPECT_EQ(dst[x * 4 + 1], c.want.g) << s.name << " Y " << c.y;
                EXPECT_EQ(dst[x * 4 + 0], c.want.b) << s.name << " Y " << c.y;
            }
        }
    }
}

// A negative height writes destination row 0 from the last source row.
TEST(PixelConverters, Rgb24NegativeHeightReadsBottomUp) {
    for (const int h : {288, 7}) {
        const Picture p = RandomPicture(37, h, false, 99);
        // I420ToRgb24.
        const Case& c = kCases[4];
        for (const auto& s : kSets) {
            SCOPED_TRACE(s.name);
            // With -h, destination row i must match source row h-1-i; for h 7, destination row 0
            // is source row 6.
            const std::vector<uint8_t> dst = Convert(c, s.set(), p, -h);
            // 37 pixels times 3 bytes is 111, plus the 7-byte gap.
            const int pitch = 37 * 3 + 7;
            for (int i = 0; i < h; ++i) {
                const std::vector<uint8_t> want = ReferenceRow(c.format, p, h - 1 - i, false);
                ASSERT_TRUE(std::equal(want.begin(), want.end(), dst.begin() + i * pitch))
                    << "destination row " << i;
            }
        }
    }
}

}  // namespace
