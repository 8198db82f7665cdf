// The one BMP writer: its headers field by field for the three kinds of
// file the tree writes (snapshots, window pictures, client screenshots);
// and the one reader of snapshots: what it accepts and every header field
// that makes it refuse a file.
#include "bmp_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Assembles a little-endian field from the highest byte down, so the four bytes 36 00 00 00 at
// offset 10 read as 54.
uint32_t ReadLittle(const std::vector<uint8_t>& f, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | f[at + i];
    return v;
}

// One file to write, with the number of pixel bytes its rows should take after 3- or 4-byte pixels
// are padded to whole 4-byte words.
struct BmpCase {
    qxbmp::BmpShape shape;
    uint32_t imageBytes;
};

// Row sizes traced: 352*3 = 1056 is already a multiple of 4; 33*3 = 99 pads to 100; 101*3 = 303
// pads to 304; 32-bit rows of 5*4 = 20 need no padding.
const BmpCase kBmpCases[] = {
    {{352, 288, 24, true}, 352 * 3 * 288},  // a snapshot: states its image size
    {{33, 9, 24, true}, 100 * 9},           // rows padded to 4-byte words
    {{101, 7, 24, false}, 304 * 7},         // a window picture
    {{5, 3, 32, false}, 5 * 4 * 3},         // a client screenshot
};

TEST(BmpFile, HeadersFieldByField) {
    for (const BmpCase& c : kBmpCases) {
        std::vector<uint8_t> rows(c.imageBytes);
        // Bytes that vary along the row, so the memcmp below fails if the rows are shifted or
        // padded differently.
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7);
        const std::vector<uint8_t> f = qxbmp::BmpFile(c.shape, rows.data());
        // 54 bytes of headers: a 14-byte file header and a 40-byte info header.
        ASSERT_EQ(f.size(), c.imageBytes + 54u);
        EXPECT_EQ(qxbmp::BmpImageBytes(c.shape), c.imageBytes);
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        const struct {
            size_t at;
            int bytes;
            uint32_t value;
        } fields[] = {
            {2, 4, c.imageBytes + 54},
            {6, 4, 0},
            {10, 4, 54},
            {14, 4, 40},
            {18, 4, static_cast<uint32_t>(c.shape.width)},
            {22, 4, static_cast<uint32_t>(c.shape.height)},
            {26, 2, 1},
            {28, 2, c.shape.bitsPerPixel},
            {30, 4, 0},
            {34, 4, c.shape.statesImageSize ? c.imageBytes : 0},
            {38, 4, 0},
            {42, 4, 0},
            {46, 4, 0},
            {50, 4, 0},
        };
        for (const auto& field : fields) {
            EXPECT_EQ(ReadLittle(f, field.at, field.bytes), field.value)
                << c.shape.width << "x" << c.shape.height << " at " << field.at;
        }
        EXPECT_EQ(std::memcmp(f.data() + 54, rows.data(), rows.size()), 0);
    }
}

TEST(BmpFile, WriteHeadersTouchesOnlyTheHeaders) {
    // Six bytes past the 54 header bytes hold a marker that must survive the call.
    std::vector<uint8_t> out(60, 0xEE);
    qxbmp::WriteBmpHeaders({2, 2, 24, true}, out.data());
    for (size_t i = 54; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
}

#ifdef _WIN32
// The system's own header records, filled the way the class layer and the
// tools filled them before they shared this writer: the same bytes.
TEST(BmpFile, SameBytesAsTheSystemRecords) {
    for (const BmpCase& c : kBmpCases) {
        // The system records below are built with an image size of 0, so shapes that state their
        // size cannot match them.
        if (c.shape.statesImageSize) continue;
        const BITMAPINFOHEADER info{sizeof(info),
                                    c.shape.width,
                                    c.shape.height,
                                    1,
                                    c.shape.bitsPerPixel,
                                    BI_RGB,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0};
        const BITMAPFILEHEADER head{0x4D42,
                                    static_cast<DWORD>(sizeof(head) + sizeof(info) + c.imageBytes),
                                    0, 0, sizeof(head) + sizeof(info)};
        std::vector<uint8_t> expected(sizeof(head) + sizeof(info));
        std::memcpy(expected.data(), &head, sizeof(head));
        std::memcpy(expected.data() + sizeof(head), &info, sizeof(info));
        std::vector<uint8_t> rows(c.imageBytes, 0x5A);
        std::vector<uint8_t> file = qxbmp::BmpFile(c.shape, rows.data());
        // Drops the pixel rows, leaving only the header bytes to compare.
        file.resize(expected.size());
        EXPECT_EQ(file, expected) << c.shape.width << "x" << c.shape.height;
    }
}
#endif

// Little-endian store of one 32-bit word, the counterpart of ReadLittle.
void Put32(std::vector<uint8_t>* f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*f)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(BmpRead, ReadsWhatTheWriterWrites) {
    for (const BmpCase& c : kBmpCases) {
        // Only 24-bit files are read back; the reader refuses 32 bits, as the case list further
        // down checks.
        if (c.shape.bitsPerPixel != 24) continue;
        const std::vector<uint8_t> rows(c.imageBytes, 0x5A);
        const std::vector<uint8_t> f = qxbmp::BmpFile(c.shape, rows.data());
        qxbmp::BmpPicture p;
        ASSERT_TRUE(qxbmp::ReadBmpPicture(f.data(), f.size(), &p)) << c.shape.width;
        EXPECT_EQ(p.width, c.shape.width);
        EXPECT_EQ(p.height, c.shape.height);
        EXPECT_EQ(p.pixelOffset, 54u);
        // For width 33 the stride is the padded 100 bytes, not 99.
        EXPECT_EQ(p.stride, size_t(qxbmp::BmpRowBytes(c.shape.width)));
        // One byte short of the last row.
        EXPECT_FALSE(qxbmp::ReadBmpPicture(f.data(), f.size() - 1, &p));
    }
}

TEST(BmpRead, RefusesEveryBadHeaderField) {
    const qxbmp::BmpShape shape{33, 9, 24, true};
    const std::vector<uint8_t> rows(qxbmp::BmpImageBytes(shape), 0);
    // 54 header bytes plus 100*9 row bytes, 954 in all; each case below breaks one field of a copy
    // of it.
    const std::vector<uint8_t> good = qxbmp::BmpFile(shape, rows.data());
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"magic", 0, 0x4D43},
        {"pixel offset inside the headers", 10, 53},
        {"pixel offset at the end", 10, uint32_t(good.size())},
        {"info header too small", 14, 39},
        {"info header past the end", 14, uint32_t(good.size())},
        {"info header size that wraps an offset sum", 14, 0xFFFFFFF5u},
        {"width 0", 18, 0},
        {"negative width", 18, 0xFFFFFFFFu},
        {"width above 16384", 18, 16385},
        {"top-down rows", 22, uint32_t(-9)},
        {"height above 16384", 22, 16385},
        {"two planes and 24 bits", 26, 2 | 24u << 16},
        {"32 bits", 26, 1 | 32u << 16},
        {"compressed", 30, 1},
    };
    qxbmp::BmpPicture p;
    // The unchanged file must be accepted first, so each refusal below is due to its one changed
    // field.
    ASSERT_TRUE(qxbmp::ReadBmpPicture(good.data(), good.size(), &p));
    for (const auto& c : cases) {
        std::vector<uint8_t> f = good;
        // The magic is rewritten to 'B','A' byte by byte instead of with Put32, which would also
        // overwrite the file size at offset 2; the case's value is not used.
        if (c.at == 0) {
            f[0] = 'B';
            f[1] = 'A';
        } else {
            Put32(&f, c.at, c.value);
        }
        EXPECT_FALSE(qxbmp::ReadBmpPicture(f.data(), f.size(), &p)) << c.what;
    }
    // A header that is valid by itself is still refused when none of its rows follow.
    EXPECT_FALSE(qxbmp::ReadBmpPicture(good.data(), 54, &p)) << "headers alone";
    EXPECT_FALSE(qxbmp::ReadBmpPicture(nullptr, good.size(), &p));
    EXPECT_FALSE(qxbmp::ReadBmpPicture(good.data(), good.size(), nullptr));
}

}  // namespace
