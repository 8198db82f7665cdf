// The flat button's darker and grey faces, transparent pixels untouched.
#include "plavista/button_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace plavista {
namespace {

// DarkenPixels keeps three quarters of each channel, truncated: 0x80 gives 0x60 and 0x03 gives
// 0x02. The pixel equal to the key passed, 0x3D3837, is left unchanged.
TEST(ButtonPixels, DarkerByAQuarterTruncated) {
    const struct {
        uint32_t in, out;
    } cases[] = {{0xFFFFFF, 0xBFBFBF},
                 {0x000000, 0x000000},
                 {0x010203, 0x000102},
                 {0x804020, 0x603018},
                 {0x3D3837, 0x3D3837}};
    for (const auto& c : cases) {
        uint32_t p = c.in;
        DarkenPixels(&p, 1, 0x3D3837);
        EXPECT_EQ(p, c.out) << std::hex << c.in;
    }
}

// GreyPixels writes one truncated luminance into all three channels. 0xFF0000 becomes 0x4C in
// each, the same grey the flat button test expects from pure red; the key 0xFF00FF is left alone.
TEST(ButtonPixels, GreyIsTheTruncatedLuminance) {
    const struct {
        uint32_t in, out;
    } cases[] = {{0xFFFFFF, 0xFFFFFF},
                 {0xFF0000, 0x4C4C4C},
                 {0x00FF00, 0x959595},
                 {0x0000FF, 0x1D1D1D},
                 {0xFF00FF, 0xFF00FF}};
    std::vector<uint32_t> pixels;
    for (const auto& c : cases) pixels.push_back(c.in);
    GreyPixels(pixels.data(), pixels.size(), 0xFF00FF);
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], cases[i].out) << i;
}

}  // namespace
}  // namespace plavista
