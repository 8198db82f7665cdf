/*
 * Downsamples one chroma plane to 4:2:0. Each output sample is the rounded mean of the block of
 * source samples it covers.
 */
#include "chroma_420.h"

namespace plavex {

void ChromaTo420(ChromaPlane src, int32_t hSub, int32_t vSub, int32_t width, int32_t height,
                 uint8_t* dst, int32_t dstStride) {
    // Odd sizes round up, so the last column or row still reads a full pair from the source.
    const int32_t outW = (width + 1) / 2, outH = (height + 1) / 2;
    // Source samples per output sample in each direction.
    const int32_t nx = hSub == 2 ? 1 : 2, ny = vSub == 2 ? 1 : 2;
    // For 4:4:4 each output averages a 2x2 block: count 4, round 2, so samples 10, 11, 11, 12 give
    // (44 + 2) / 4 = 11. For 4:2:2 the count is 2.
    const int32_t count = nx * ny, round = count / 2;
    for (int32_t y = 0; y < outH; ++y) {
        const uint8_t* row = src.data + static_cast<intptr_t>(y) * ny * src.stride;
        uint8_t* o = dst + static_cast<intptr_t>(y) * dstStride;
        for (int32_t x = 0; x < outW; ++x) {
            int32_t sum = 0;
            for (int32_t j = 0; j < ny; ++j) {
                for (int32_t i = 0; i < nx; ++i) sum += row[j * src.stride + x * nx + i];
            }
            o[x] = static_cast<uint8_t>((sum + round) / count);
        }
    }
}

}  // namespace plavex
