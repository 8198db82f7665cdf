#include "plavista/snap_bmp.h"

#include <cstring>

#include "plavista/open_rules.h"

namespace plavista {
namespace {

uint32_t LittleEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

bool ReadSnapPicture(const uint8_t* data, size_t size, SnapPicture* out) {
    if (data == nullptr || out == nullptr) return false;
    if (size < kSnapMinSize || size > kSnapBufferSize) return false;
    if (data[0] != 'B' || data[1] != 'M') return false;
    const size_t infoSize = LittleEndian(data + 14, 4);
    // Planes 1, 24 bits, no compression: the only pixels drawn and encoded.
    if (infoSize < 40 || LittleEndian(data + 26, 2) != 1 || LittleEndian(data + 28, 2) != 24 ||
        LittleEndian(data + 30, 4) != 0)
        return false;
    const auto width = static_cast<int32_t>(LittleEndian(data + 18, 4));
    const auto height = static_cast<int32_t>(LittleEndian(data + 22, 4));
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    const size_t pixelOffset = LittleEndian(data + 10, 4);
    if (14 + infoSize > size || pixelOffset < 14 + infoSize || pixelOffset >= size) return false;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (stride * static_cast<size_t>(height) > size - pixelOffset) return false;
    *out = SnapPicture{width, height, pixelOffset, stride};
    return true;
}

bool FolderWithSeparator(const char* folder, char* out, size_t outSize) {
    if (folder == nullptr || out == nullptr) return false;
    const size_t length = std::strlen(folder);
    const bool ends = length > 0 && folder[length - 1] == '\\';
    const size_t wanted = length + (ends ? 0 : 1);
    if (wanted > kMaxPath || wanted + 1 > outSize) return false;
    std::memmove(out, folder, length);
    if (!ends) out[length] = '\\';
    out[wanted] = '\0';
    return true;
}

}  // namespace plavista
