// The colour conversion of snapshots. The sums run in double precision in a
// fixed order and are truncated: the bracketing decides the last bit, so
// this file is built without fused multiply-add and without x87 excess
// precision.
#include "jpeg_file.h"

namespace qxjpeg {
namespace {

uint8_t Luma(double b, double g, double r) {
    return uint8_t(int(((0.257 * r + 0.098 * b) + 0.504 * g) + 16));
}

uint8_t Cr(double b, double g, double r) {
    return uint8_t(int(((0.439 * r - 0.368 * g) - 0.071 * b) + 128));
}

uint8_t Cb(double b, double g, double r) {
    return uint8_t(int((0.439 * b - (0.148 * r + 0.291 * g)) + 128));
}

}  // namespace

void ConvertBgrToYcc420(uint8_t* luminance, uint8_t* chrominance, const uint8_t* pixels,
                        int32_t width, int32_t height) {
    const size_t w = size_t(width);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* src = pixels + size_t(r) * w * 3;
        uint8_t* y = luminance + size_t(height - 1 - r) * w;
        uint8_t* c = chrominance + size_t(height / 2 - 1 - r / 2) * w;
        for (size_t x = 0; x < w; ++x) {
            const double b = src[3 * x], g = src[3 * x + 1], red = src[3 * x + 2];
            y[x] = Luma(b, g, red);
            if (x % 2 != 0) continue;
            if (r % 2 == 0) {
                c[x] = Cr(b, g, red);
            } else if (x + 1 < w) {
                c[x + 1] = Cb(b, g, red);
            }
        }
    }
}

}  // namespace qxjpeg
