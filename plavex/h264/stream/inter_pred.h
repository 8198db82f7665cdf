// Inter macroblocks of P slices: motion-vector prediction, the motion
// records, motion compensation, reconstruction and boundary strengths.
// The InterPredMb members predict into the work buffer and set the
// strengths; the residual is the caller's.
#pragma once

#include <cstdint>

#include "records/mc_jobs.h"

namespace h264 {
struct SliceContext;
}

namespace h264 {

// A partition or sub-partition in 4x4-block units within the macroblock.
struct PartitionRect {
    int x, y, w, h;
};

void InterPredMbSkip(SliceContext& sl);
void InterPredMb16x16(SliceContext& sl, const uint8_t* refIdx, const int16_t* mvdX,
                      const int16_t* mvdY);
void InterPredMb16x8(SliceContext& sl, const uint8_t* refIdx, const int16_t* mvdX,
                     const int16_t* mvdY);
void InterPredMb8x16(SliceContext& sl, const uint8_t* refIdx, const int16_t* mvdX,
                     const int16_t* mvdY);
// mvd slots 4k.. hold the sub-partitions of quadrant k.
void InterPredMb8x8(SliceContext& sl, const uint8_t* refIdx, const int16_t* mvdX,
                    const int16_t* mvdY);

// Motion compensation of one partition into the work buffer.
void PredictPartition(SliceContext& sl, const PartitionRect& r, uint32_t refIdx, const int16_t* mv);
// The members of the instance an inter reconstruction member reads.
InterReconView InterReconViewOf(SliceContext& sl);
// Residual buffers added to the prediction, quadrant by quadrant.
void ReconstructInterMb(SliceContext& sl);
// Strengths of an inter macroblock's edges (skip: no inner edges).
void SetInterBs(SliceContext& sl, bool skip);

}  // namespace h264
