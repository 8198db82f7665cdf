// The snapshot's BMP headers checked against the bytes held, and folders
// given their separator only when they still fit a path.
#include "plavista/snap_bmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace plavista {
namespace {

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file of w x h 24-bit pixels as the player library writes it.
std::vector<uint8_t> Bmp(int w, int h) {
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b(54 + stride * size_t(h), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, uint32_t(b.size()), 4);
    Put(b, 10, 54, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, uint32_t(w), 4);
    Put(b, 22, uint32_t(h), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, 24, 2);
    return b;
}

TEST(SnapBmp, ReadsTheSizeOfAWellFormedPicture) {
    const auto b = Bmp(320, 240);
    SnapPicture p;
    ASSERT_TRUE(ReadSnapPicture(b.data(), b.size(), &p));
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 240);
    EXPECT_EQ(p.pixelOffset, 54u);
    EXPECT_EQ(p.stride, 960u);
}

TEST(SnapBmp, SizeLimitsOfTheBuffer) {
    // 55 bytes hold a 1 x 1 picture's first row only when its stride fits:
    // one pixel is 4 bytes with padding, so 58 is the least whole picture.
    auto small = Bmp(1, 1);
    SnapPicture p;
    EXPECT_TRUE(ReadSnapPicture(small.data(), 58, &p));
    EXPECT_FALSE(ReadSnapPicture(small.data(), 54, &p));
    const auto largest = Bmp(2592, 1952);
    ASSERT_EQ(largest.size(), kSnapBufferSize);
    EXPECT_TRUE(ReadSnapPicture(largest.data(), largest.size(), &p));
    std::vector<uint8_t> over(largest);
    over.push_back(0);
    EXPECT_FALSE(ReadSnapPicture(over.data(), over.size(), &p));
    EXPECT_FALSE(ReadSnapPicture(nullptr, 100, &p));
}

TEST(SnapBmp, HeadersThatPointOutsideTheBytesAreRefused) {
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;
    } cases[] = {
        {"signature", 0, 'X', 1},
        {"pixels past the end", 10, 0x7FFFFFF0, 4},
        {"pixels inside the headers", 10, 20, 4},
        {"info header past the end", 14, 0x10000000, 4},
        {"short info header", 14, 12, 4},
        {"taller than the bytes", 22, 241, 4},
        {"wider than the bytes", 18, 321, 4},
        {"negative height (top-down)", 22, uint32_t(-240), 4},
        {"zero width", 18, 0, 4},
        {"32 bits", 28, 32, 2},
        {"compressed", 30, 1, 4},
    };
    for (const auto& c : cases) {
        auto b = Bmp(320, 240);
        Put(b, c.at, c.value, c.bytes);
        SnapPicture p;
        EXPECT_FALSE(ReadSnapPicture(b.data(), b.size(), &p)) << c.what;
    }
}

TEST(SnapBmp, FoldersGetOneSeparatorAndMustFit) {
    char out[260];
    ASSERT_TRUE(FolderWithSeparator("C:\\shots", out, sizeof out));
    EXPECT_STREQ(out, "C:\\shots\\");
    ASSERT_TRUE(FolderWithSeparator("D:\\", out, sizeof out));
    EXPECT_STREQ(out, "D:\\");
    const std::string fits(258, 'f'), full(259, 'f'), ended = std::string(258, 'f') + "\\";
    EXPECT_TRUE(FolderWithSeparator(fits.c_str(), out, sizeof out));
    EXPECT_EQ(std::strlen(out), 259u);
    // A folder that fills the buffer cannot take the separator: refused, the
    // output left as it was.
    std::strcpy(out, "before");
    EXPECT_FALSE(FolderWithSeparator(full.c_str(), out, sizeof out));
    EXPECT_STREQ(out, "before");
    EXPECT_TRUE(FolderWithSeparator(ended.c_str(), out, sizeof out));
    EXPECT_FALSE(FolderWithSeparator("C:\\a", out, 4));
}

}  // namespace
}  // namespace plavista
