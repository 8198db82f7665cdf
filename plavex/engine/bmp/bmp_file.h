// Uncompressed BMP files: the 14-byte file header and the 40-byte
// information header before bottom-up rows padded to whole 4-byte words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxbmp {

constexpr int32_t kBmpHeaderBytes = 54;

// Bytes of one stored row.
constexpr int32_t BmpRowBytes(int32_t width, int32_t bitsPerPixel = 24) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

struct BmpShape {
    int32_t width;
    int32_t height;         // positive: rows stored bottom-up
    uint16_t bitsPerPixel;  // 24 (blue, green, red) or 32 (blue, green, red, unused)
    // The image-size field holds the pixel bytes; when false it holds 0,
    // which uncompressed bitmaps allow.
    bool statesImageSize;
};

// Pixel bytes of the file: BmpRowBytes x height.
uint32_t BmpImageBytes(const BmpShape& shape);

// Writes both headers (kBmpHeaderBytes) at out.
void WriteBmpHeaders(const BmpShape& shape, uint8_t* out);

// The whole file: headers, then BmpImageBytes of rows.
std::vector<uint8_t> BmpFile(const BmpShape& shape, const uint8_t* rows);

// Where the pixels of a file read from outside the program lie.
struct BmpPicture {
    int32_t width = 0;
    int32_t height = 0;      // rows, bottom-up
    size_t pixelOffset = 0;  // from the file header
    size_t stride = 0;       // bytes of one row, padded to 4
};

// True with *out filled when data holds a BMP of 24-bit uncompressed
// bottom-up pixels, 1 to 16384 each way, whose information header and
// pixel rows lie wholly inside its size bytes. Every offset and size in the
// headers is checked against size before anything reads the pixels.
bool ReadBmpPicture(const uint8_t* data, size_t size, BmpPicture* out);

}  // namespace qxbmp
