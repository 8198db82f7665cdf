// Argument records of the reference-fetch, motion-compensation and inter
// reconstruction kernels, filled by the stream layer's inter set-up.
#pragma once

#include <cstdint>

#include "mb_records.h"

namespace h264 {

// One block's reference area: where the interpolation kernels read it.
struct RefFetchJob {
    const uint8_t* plane;   // top-left sample of the reference plane (frame)
    const uint8_t* source;  // in: the scratch block; out: where the area is read
    int32_t sourceStride;   // out: 24 after a scratch copy, else the plane stride << fieldShift
    int8_t width;           // columns of the area
    int8_t height;          // rows of the area in the referenced picture (frame or field)
    uint8_t fieldShift;     // 1 when a field is referenced
    int8_t parity;          // 1 for the bottom field
    int32_t x, y;           // left column, top frame row (2 x field row + parity for fields)
    int32_t xEnd, yEnd;     // x + width, y + (height << fieldShift)
    int32_t pictureWidth, pictureHeight;  // columns and frame rows of the plane
};

constexpr int32_t kScratchStride = 24;

// One partition or sub-partition; the kernels read the sources, pitches,
// chroma fractions and targets and change nothing.
struct McBlockJob {
    const uint8_t* lumaSource;
    const uint8_t* uSource;
    const uint8_t* vSource;
    int32_t lumaPitch;
    int32_t chromaPitch;
    int16_t motionVector[2];  // vertical part chroma-adjusted for field references
    uint32_t refStructure;
    uint32_t refPoolIndex;
    uint32_t lumaAreaIndex;
    uint32_t chromaAreaIndex;
    uint16_t chromaFractionX, chromaFractionY;
    uint8_t* lumaTarget;  // rows 8 apart; a 16-row block's rows 8..15 start 128 bytes on
    uint8_t* uTarget;
    uint8_t* vTarget;
};

// One 8x8 quadrant of an inter macroblock: predictions of both lists.
struct InterReconJob {
    uint8_t* lumaL0;
    uint8_t* lumaL1;
    uint8_t* uL0;
    uint8_t* uL1;
    uint8_t* vL0;
    uint8_t* vL1;
    uint32_t quadrant;
    uint32_t weightShift;  // low byte: reference index shift of the weighted members
};

// Explicit weights of a slice by list and reference index; component 0 luma,
// 1 Cb, 2 Cr.
struct PredWeightTable {
    uint32_t lumaLog2Denom;
    uint32_t chromaLog2Denom;
    int32_t weight[2][32][3];
    int32_t offset[2][32][3];
};

struct PictureDescriptor;

// What an inter reconstruction member reads of the slice being decoded
// besides its job, gathered once per macroblock.
struct InterReconView {
    MbWorkBuffer* work;                          // the macroblock being reconstructed
    const MbMotionRecord* motion;                // its motion record (reference indices)
    const PredWeightTable* weights;              // the slice's explicit weights
    const PictureDescriptor* const* refList[2];  // the slice's reference lists
    const PictureDescriptor* current;            // the picture being decoded
};

}  // namespace h264
