/*
 * Encodes a planar 4:2:0 picture as a complete 24-bit BMP in a caller's buffer. It checks the
 * arguments and the room, writes the headers, converts the pixels directly behind them, then
 * zeroes the padding at the end of each row.
 */
#include "bmp_writer.h"

#include <cstring>

#include "platform/cpu_level.h"
#include "qx_player.h"

namespace plavex {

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
    // Computed in 64 bits. At 65535 x 65535 a row is 196608 bytes, and the image far exceeds
    // int32, so the room check itself cannot overflow.
    const int64_t imageSize = static_cast<int64_t>(rowBytes) * height;
    if (imageSize + kBmpHeaderBytes > capacity) return QX_PLAYER_ERR_NO_ROOM;
    qxbmp::WriteBmpHeaders({width, height, 24, true}, out);
    uint8_t* pixels = out + kBmpHeaderBytes;
    PixelConverter(plat::ProcessorLevel())
        .ConvertI420ToRgb24(in, {pixels, width, -height, rowBytes});
    // Bytes between the last pixel and the end of the row. Width 3 gives 12 - 9 = 3 zeroed per
    // row; width 4 gives 0, and the loop does not run.
    const int32_t pad = rowBytes - width * 3;
    for (int32_t r = 0; pad > 0 && r < height; ++r) {
        std::memset(pixels + static_cast<intptr_t>(r) * rowBytes + width * 3, 0, pad);
    }
    *outLength = static_cast<int32_t>(imageSize + kBmpHeaderBytes);
    return 0;
}

}  // namespace plavex
