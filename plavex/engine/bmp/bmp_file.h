// Uncompressed BMP files: the 14-byte file header and the 40-byte
// information header before bottom-up rows padded to whole 4-byte words.
#pragma once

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

}  // namespace qxbmp
