// Baseline JPEG (JFIF) encoder for YUV 4:2:0 pictures, built into every
// deliverable that writes JPEG snapshots from this one source. Every encode
// keeps its state (tables, bit writer, predictors) in its own call, so
// encodes on several threads never meet.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxjpeg {

enum JpegResult : int32_t {
    kJpegOk = 0,
    kJpegNoMemory = -1,  // a work buffer could not be allocated; nothing written
    kJpegNoRoom = -2,    // the file does not fit the output's capacity
    kJpegBadArgs = -3,   // no buffer, or a size outside 1..65535
};

// Quantisation of one quality: the DQT contents (zigzag order) and the
// multipliers of the quantiser (natural order), luminance and chrominance.
struct JpegTables {
    uint8_t lumaZigzag[64];
    uint8_t chromaZigzag[64];
    uint32_t lumaMultiplier[64];
    uint32_t chromaMultiplier[64];
};

// Fills the tables of a quality (clamped to 1..100).
void JpegSetQuality(int32_t quality, JpegTables* tables);

// Where a file goes: at most `capacity` bytes; the length written on success.
struct JpegOutput {
    uint8_t* data;
    int32_t capacity;
    int32_t* length;
};

// The core: packed luma (width x height) and interleaved chroma, rows of
// (width + 1) / 2 pairs V, U, (height + 1) / 2 rows. Sizes that are not
// multiples of 16 are coded in whole blocks, the last column and row
// repeated.
int32_t JpegEncodeFrame(const JpegTables& tables, int32_t width, int32_t height, const uint8_t* y,
                        const uint8_t* vu, const JpegOutput& out);

// A planar 4:2:0 picture as the player holds it.
struct JpegPlanes {
    const uint8_t* y;
    int32_t yStride;
    const uint8_t* u;
    const uint8_t* v;
    int32_t uvStride;
    int32_t width;
    int32_t height;
};

using JpegAllocFn = void* (*)(size_t bytes);  // NULL when out of memory
using JpegFreeFn = void (*)(void* block);

// Repacks the planes for the core and encodes them at quality 1..100;
// allocate/release default to the C heap.
int32_t JpegEncodePicture(const JpegPlanes& in, const JpegOutput& out, int32_t quality,
                          JpegAllocFn allocate = nullptr, JpegFreeFn release = nullptr);

}  // namespace qxjpeg
