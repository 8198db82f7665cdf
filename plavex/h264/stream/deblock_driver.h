// The loop filter of one reconstructed macroblock, written into the picture.
#pragma once

#include <cstdint>

#include "kernels/kernel_table.h"
#include "records/mb_records.h"

namespace h264 {

struct SliceContext;

// One macroblock's filtering: its samples and strengths in the work area,
// the QPs of it and its left and top neighbours, the slice's filter
// offsets, and its place in the picture (field pictures: doubled pitch).
struct DeblockMbJob {
    const H264KernelTable* kt;
    MbWorkBuffer* work;
    const MbContextRecord* cur;
    const MbContextRecord* left;
    const MbContextRecord* top;
    int32_t filterOffsetA;
    int32_t filterOffsetB;
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    int32_t pitch;
};

// The work area's samples into the picture, filtered there.
void DeblockMb(const DeblockMbJob& job);
// The same filtering of a macroblock the picture already holds unfiltered
// (the work area supplies only the strengths).
void DeblockMbInPicture(const DeblockMbJob& job);
// Whether any of the 40 strengths of a macroblock's edges is above 0.
bool AnyEdgeStrength(const uint8_t* bs);
// The current macroblock of the slice loop.
void DeblockMacroblock(SliceContext& sl);

}  // namespace h264
