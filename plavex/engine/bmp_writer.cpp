#include "bmp_writer.h"

#include <cstring>

#include "qx_player.h"

namespace plavex {
namespace {

void Put16(uint8_t*& p, uint32_t v) {
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t*& p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}

void WriteHeaders(uint8_t* p, int32_t width, int32_t height, uint32_t imageSize) {
    *p++ = 'B';
    *p++ = 'M';
    Put32(p, imageSize + kBmpHeaderBytes);
    Put32(p, 0);  // two reserved words
    Put32(p, kBmpHeaderBytes);
    Put32(p, 40);
    Put32(p, static_cast<uint32_t>(width));
    Put32(p, static_cast<uint32_t>(height));  // positive: rows stored bottom-up
    Put16(p, 1);
    Put16(p, 24);
    Put32(p, 0);
    Put32(p, imageSize);
    for (int i = 0; i < 4; ++i) Put32(p, 0);
}

}  // namespace

int32_t BmpEncodePicture(const PlanarPicture& in, int32_t width, int32_t height, uint8_t* out,
                         int32_t capacity, int32_t* outLength) {
    if (out == nullptr || outLength == nullptr || in.y == nullptr || in.u == nullptr ||
        in.v == nullptr) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    const int32_t rowBytes = BmpRowBytes(width);
    const int64_t imageSize = static_cast<int64_t>(rowBytes) * height;
    if (imageSize + kBmpHeaderBytes > capacity) return QX_PLAYER_ERR_NO_ROOM;
    WriteHeaders(out, width, height, static_cast<uint32_t>(imageSize));
    uint8_t* pixels = out + kBmpHeaderBytes;
    PixelConverter().ConvertI420ToRgb24(in, {pixels, width, -height, rowBytes});
    const int32_t pad = rowBytes - width * 3;
    for (int32_t r = 0; pad > 0 && r < height; ++r) {
        std::memset(pixels + static_cast<intptr_t>(r) * rowBytes + width * 3, 0, pad);
    }
    *outLength = static_cast<int32_t>(imageSize + kBmpHeaderBytes);
    return 0;
}

}  // namespace plavex
