/*
 * Copies only the visible (cropped) area of a decoded 4:2:0 picture into one packed Y, U, V buffer
 * and takes its MD5, so the digest never depends on strides or padding.
 */
#include "picture_io.h"

#include "md5.h"

namespace h264tool {

std::vector<uint8_t> CroppedI420(const DecodedPicture& p) {
    const int width = p.width - p.cropLeft - p.cropRight;
    const int height = p.height - p.cropTop - p.cropBottom;
    std::vector<uint8_t> out;
    // A crop that leaves nothing gives an empty buffer, whose digest PictureMd5 still returns.
    if (width <= 0 || height <= 0) return out;
    out.reserve(size_t(width) * size_t(height) * 3 / 2);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row =
            p.y + size_t(p.cropTop + y) * size_t(p.lumaStride) + size_t(p.cropLeft);
        out.insert(out.end(), row, row + width);
    }
    for (const uint8_t* plane : {p.u, p.v}) {
        for (int y = 0; y < height / 2; ++y) {
            const uint8_t* row =
                plane + size_t(p.cropTop / 2 + y) * size_t(p.chromaStride) + size_t(p.cropLeft / 2);
            out.insert(out.end(), row, row + width / 2);
        }
    }
    return out;
}

std::string PictureMd5(const DecodedPicture& picture) {
    const std::vector<uint8_t> bytes = CroppedI420(picture);
    Md5 md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.HexDigest();
}

}  // namespace h264tool
