// Snapshot pictures saved as baseline JPEG files: 24-bit BGR pixels with
// bottom-up rows (as the player's BMP snapshots hold them), encoded by the
// shared JPEG encoder and written to a file.
#pragma once

#include <cstdint>
#include <string>

namespace qxjpeg {

constexpr int32_t kJpegMaxWidth = 2592;
constexpr int32_t kJpegMaxHeight = 1944;

// Y plane (height rows of width bytes, top-down) and the 4:2:0 chroma plane
// (height / 2 rows of width bytes, Cr at even and Cb at odd positions),
// sampled from the left pixel of each 2 x 2 block: Cr from its lower row, Cb
// from its upper row.
void ConvertBgrToYcc420(uint8_t* luminance, uint8_t* chrominance, const uint8_t* pixels,
                        int32_t width, int32_t height);

class JpegFileWriter {
public:
    virtual ~JpegFileWriter() = default;

    // 0 when the file was written; -1 for refused arguments (width 1..2592,
    // height 16..1944, both multiples of 4, pixels given), no memory, an
    // encoder that ran out of room, or a file that could not be written
    // (no partial file is left). The bottom height % 16 rows are dropped.
    int32_t SaveJpegFile(const std::string& path, int32_t quality, const uint8_t* pixels,
                         int32_t width, int32_t height);

    int32_t OutputLength() const { return outputLength_; }

private:
    int32_t outputLength_ = 0;
    uint8_t* output_ = nullptr;  // the encoder's output while a save runs
};

}  // namespace qxjpeg
