/*
 * Builds uncompressed BMP files in memory. Little-endian writers emit the 14-byte file header and
 * the 40-byte information header. BmpFile sizes one buffer for the headers plus the rows and
 * copies the caller's rows in behind the headers.
 */
#include "bmp_file.h"

#include <cstring>

namespace qxbmp {
namespace {

// Stores v little-endian and advances p past the bytes written, so successive calls fill the
// header in field order.
void Put16(uint8_t*& p, uint32_t v) {
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t*& p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}

}  // namespace

uint32_t BmpImageBytes(const BmpShape& shape) {
    return static_cast<uint32_t>(BmpRowBytes(shape.width, shape.bitsPerPixel)) *
           static_cast<uint32_t>(shape.height);
}

void WriteBmpHeaders(const BmpShape& shape, uint8_t* out) {
    const uint32_t imageBytes = BmpImageBytes(shape);
    uint8_t* p = out;
    *p++ = 'B';
    *p++ = 'M';
    // Total file size. For a 3x2 picture at 24 bits, rows are (72 + 31) / 32 * 4 = 12 bytes,
    // giving 24 pixel bytes and 78 bytes in all.
    Put32(p, imageBytes + kBmpHeaderBytes);
    Put32(p, 0);  // two reserved words
    // The pixels start straight after both headers.
    Put32(p, kBmpHeaderBytes);
    // Size of the information header.
    Put32(p, 40);
    Put32(p, static_cast<uint32_t>(shape.width));
    Put32(p, static_cast<uint32_t>(shape.height));
    Put16(p, 1);
    Put16(p, shape.bitsPerPixel);
    Put32(p, 0);  // uncompressed
    // Zero is allowed here only because the compression field says none.
    Put32(p, shape.statesImageSize ? imageBytes : 0);
    for (int i = 0; i < 4; ++i) Put32(p, 0);  // resolutions and colour counts
}

std::vector<uint8_t> BmpFile(const BmpShape& shape, const uint8_t* rows) {
    // Sized once and copied into (GCC 12 misreads an insert after the
    // headers as writing past them).
    const uint32_t imageBytes = BmpImageBytes(shape);
    std::vector<uint8_t> file(kBmpHeaderBytes + size_t{imageBytes});
    WriteBmpHeaders(shape, file.data());
    // rows must hold imageBytes. The copy is skipped for an empty image, so rows may then be NULL.
    if (imageBytes > 0) std::memcpy(file.data() + kBmpHeaderBytes, rows, imageBytes);
    return file;
}

}  // namespace qxbmp
