/*
 * Saves a BGR picture as a JPEG file. The rows are converted into buffers of luma and interleaved
 * chroma, written in reverse row order, and then only the rows down to a multiple of 16 are
 * encoded with the shared core. The output buffer is sized at 3 bytes a pixel and, if that proves
 * too small, once more at 12. output_ points at the buffer only while an encode is running. The
 * file is written only on success and is removed again if it is not written whole.
 */
#include "jpeg_file.h"

#include <memory>
#include <new>

#include "jpeg_encoder.h"
#include "platform/file.h"
#include "platform/file_stream.h"

namespace qxjpeg {
namespace {

using Buffer = std::unique_ptr<uint8_t[]>;

Buffer Allocate(size_t bytes) {
    return Buffer(new (std::nothrow) uint8_t[bytes]);
}

bool Accepted(const uint8_t* pixels, int32_t width, int32_t height) {
    // Width and height must be multiples of 4. Width being even makes chroma rows of width bytes
    // match the core's 2 * ((width + 1) / 2), and the height must allow at least one 16-row band.
    return pixels != nullptr && width >= 1 && width <= kJpegMaxWidth && height >= 16 &&
           height <= kJpegMaxHeight && width % 4 == 0 && height % 4 == 0;
}

// A file that is not written whole is not left behind.
bool WriteFile(const std::string& path, const uint8_t* data, int32_t length) {
    const std::string native = plat::NativePath(path);
    plat::FileStream file;
    if (!file.Open(native, plat::FileStream::Mode::kCreate)) return false;
    const bool written = file.Write(data, size_t(length));
    // Both the write and the close must succeed; otherwise the partial file is removed.
    if (file.Close() && written) return true;
    plat::RemoveFile(native);
    return false;
}

}  // namespace

int32_t JpegFileWriter::SaveJpegFile(const std::string& path, int32_t quality,
                                     const uint8_t* pixels, int32_t width, int32_t height) {
    if (!Accepted(pixels, width, height)) return -1;
    // Only whole 16-row bands are encoded: a height of 1080 gives 1072, and the remaining rows are
    // dropped.
    const int32_t h16 = height & ~15;
    const size_t w = size_t(width);
    Buffer luminance = Allocate(w * size_t(height));
    Buffer chrominance = Allocate(w * size_t(height / 2));
    if (!luminance || !chrominance) return -1;
    ConvertBgrToYcc420(luminance.get(), chrominance.get(), pixels, width, height);
    qxjpeg::JpegTables tables;
    qxjpeg::JpegSetQuality(quality, &tables);
    // Three bytes a pixel hold any picture of sensible content; the headers
    // come on top. A picture that needs more gets one larger try.
    int32_t result = qxjpeg::kJpegNoRoom;
    for (size_t perPixel : {size_t(3), size_t(12)}) {
        // For 640 x 480 the first try holds 3 * 640 * 480 + 4096 = 925696 bytes.
        const size_t capacity = perPixel * w * size_t(h16) + 4096;
        Buffer output = Allocate(capacity);
        if (!output) return -1;
        output_ = output.get();
        outputLength_ = 0;
        result = qxjpeg::JpegEncodeFrame(tables, width, h16, luminance.get(), chrominance.get(),
                                         {output.get(), int32_t(capacity), &outputLength_});
        if (result == qxjpeg::kJpegOk) {
            const bool written = WriteFile(path, output.get(), outputLength_);
            output_ = nullptr;
            return written ? 0 : -1;
        }
        output_ = nullptr;
        // Only a full output earns the larger try; any other failure ends the save.
        if (result != qxjpeg::kJpegNoRoom) break;
    }
    return -1;
}

}  // namespace qxjpeg
