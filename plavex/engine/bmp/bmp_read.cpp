#include <cstddef>

#include "bmp_file.h"

namespace qxbmp {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr int32_t kMaxSide = 16384;

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

// Every bound is compared as a difference from size, so that no sum of
// header fields can wrap around, in 32-bit builds either.
bool ReadBmpPicture(const uint8_t* data, size_t size, BmpPicture* out) {
    if (data == nullptr || out == nullptr || size <= size_t(kBmpHeaderBytes)) return false;
    if (data[0] != 'B' || data[1] != 'M') return false;
    const size_t pixelOffset = Get32(data + 10);
    const size_t infoSize = Get32(data + 14);
    if (infoSize < 40 || infoSize > size - kFileHeaderBytes) return false;
    // One plane of 24 bits, uncompressed: the only pixels drawn and encoded.
    if (Get16(data + 26) != 1 || Get16(data + 28) != 24 || Get32(data + 30) != 0) return false;
    const auto width = int32_t(Get32(data + 18));
    const auto height = int32_t(Get32(data + 22));
    // Bottom-up pictures only, of a size the 32-bit arithmetic of the
    // drawing calls holds.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    if (pixelOffset < kFileHeaderBytes + infoSize || pixelOffset >= size) return false;
    const auto stride = size_t(BmpRowBytes(width));
    if (stride * size_t(height) > size - pixelOffset) return false;
    *out = BmpPicture{width, height, pixelOffset, stride};
    return true;
}

}  // namespace qxbmp
