// The BMP file of a snapshot: a 24-bit bottom-up bitmap of a planar 4:2:0
// picture, rows padded with zeros to whole 4-byte words.
#pragma once

#include <cstdint>

#include "bmp_file.h"
#include "pixel_convert.h"

namespace plavex {

using qxbmp::BmpRowBytes;
using qxbmp::kBmpHeaderBytes;

// Writes the file into out (capacity bytes) and its length into *outLength:
// 0, QX_PLAYER_ERR_NO_ROOM when it does not fit, QX_PLAYER_ERR_INVALID_ARG
// for a size outside 1..65535.
int32_t BmpEncodePicture(const PlanarPicture& in, int32_t width, int32_t height, uint8_t* out,
                         int32_t capacity, int32_t* outLength);

}  // namespace plavex
