// The snapshot the player library hands over: a whole BMP file of 24-bit
// bottom-up pixels. Its headers come from outside the program, so every
// offset and size in them is checked against the bytes actually held before
// anything reads the pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp_file.h"

namespace plavista {

// Bytes of a 24-bit BMP file of 2592 x 1952 pixels with its 54 header bytes.
constexpr size_t kSnapBufferSize = 15178806;

using SnapPicture = qxbmp::BmpPicture;

// True with *out filled when data holds a BMP whose info header and pixel
// rows lie wholly inside its size bytes (55..kSnapBufferSize).
bool ReadSnapPicture(const uint8_t* data, size_t size, SnapPicture* out);

// A folder as the settings keep it: with a trailing "\" added when it has
// none. False (and *out untouched) when the result would not fit a path.
bool FolderWithSeparator(const char* folder, char* out, size_t outSize);

}  // namespace plavista
