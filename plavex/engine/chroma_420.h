// Chroma planes of 4:2:2, 4:4:4 and 4:4:0 pictures brought to 4:2:0 (each
// output sample the rounded mean of the samples it covers), and the flat
// chroma of grey pictures.
#pragma once

#include <cstdint>

namespace plavex {

struct ChromaPlane {
    const uint8_t* data;
    int32_t stride;
};

// Sampling of the source chroma against the luma: horizontal and vertical
// factors, 1 or 2 (2, 1 is 4:2:2; 1, 1 is 4:4:4; 1, 2 is 4:4:0).
// Writes ceil(width / 2) x ceil(height / 2) samples; the source must hold
// whole sample pairs (MCU-padded planes do).
void ChromaTo420(ChromaPlane src, int32_t hSub, int32_t vSub, int32_t width, int32_t height,
                 uint8_t* dst, int32_t dstStride);

}  // namespace plavex
