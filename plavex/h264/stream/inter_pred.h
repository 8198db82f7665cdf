// Inter macroblocks of P slices: motion-vector prediction, the motion
// records, motion compensation, reconstruction and boundary strengths.
// The InterPredMb members predict into the work buffer and set the
// strengths; the residual is the caller's.
#pragma once

#include <cstdint>

#include "records/mc_jobs.h"

struct H264Decoder;

namespace h264 {

// A partition or sub-partition in 4x4-block units within the macroblock.
struct PartitionRect {
    int x, y, w, h;
};

void InterPredMbSkip(H264Decoder& d);
void InterPredMb16x16(H264Decoder& d, const uint8_t* refIdx, const int16_t* mvdX,
                      const int16_t* mvdY);
void InterPredMb16x8(H264Decoder& d, const uint8_t* refIdx, const int16_t* mvdX,
                     const int16_t* mvdY);
void InterPredMb8x16(H264Decoder& d, const uint8_t* refIdx, const int16_t* mvdX,
                     const int16_t* mvdY);
// mvd slots 4k.. hold the sub-partitions of quadrant k.
void InterPredMb8x8(H264Decoder& d, const uint8_t* refIdx, const int16_t* mvdX,
                    const int16_t* mvdY);

// Motion compensation of one partition into the work buffer.
void PredictPartition(H264Decoder& d, const PartitionRect& r, uint32_t refIdx, const int16_t* mv);
// The members of the instance an inter reconstruction member reads.
InterReconView InterReconViewOf(H264Decoder& d);
// Residual buffers added to the prediction, quadrant by quadrant.
void ReconstructInterMb(H264Decoder& d);
// Strengths of an inter macroblock's edges (skip: no inner edges).
void SetInterBs(H264Decoder& d, bool skip);

}  // namespace h264
