/*
 * Puts a size ceiling in front of the BMP reader and builds folder strings with a trailing
 * separator for the settings.
 */
#include "plavista/snap_bmp.h"

#include <cstring>

#include "plavista/open_rules.h"

namespace plavista {

bool ReadSnapPicture(const uint8_t* data, size_t size, SnapPicture* out) {
    // Buffers above kSnapBufferSize are refused before ReadBmpPicture sees them; checking the
    // headers is left to ReadBmpPicture.
    return size <= kSnapBufferSize && qxbmp::ReadBmpPicture(data, size, out);
}

bool FolderWithSeparator(const char* folder, char* out, size_t outSize) {
    if (folder == nullptr || out == nullptr) return false;
    const size_t length = std::strlen(folder);
    const bool ends = length > 0 && folder[length - 1] == '\\';
    const size_t wanted = length + (ends ? 0 : 1);
    // wanted + 1 counts the terminator. An empty folder becomes a lone backslash.
    if (wanted > kMaxPath || wanted + 1 > outSize) return false;
    // memmove still copies correctly when out and folder overlap.
    std::memmove(out, folder, length);
    if (!ends) out[length] = '\\';
    out[wanted] = '\0';
    return true;
}

}  // namespace plavista
