// Inter kernels both sets share: the reference fetch members, the 2x2
// chroma members and the weighted reconstruction members.
#pragma once

#include <cstdint>

#include "kernel_table.h"
#include "mc_jobs.h"

namespace h264 {

using RefFetchFn = void (*)(RefFetchJob* job, int32_t stride);

// By edge index: 1 left, 2 right, 4 top, 8 bottom crossed.
extern const RefFetchFn RefFetchTable[16];
uint32_t RefFetchEdgeIndex(const RefFetchJob& job);

// By 2 x (yFrac != 0) + (xFrac != 0), for 2x2 chroma blocks.
extern const McFn ChromaMc2x2Table[4];

void InterRecon_L0Weighted(InterReconJob* job, const InterReconView* instance);
void InterRecon_L1Weighted(InterReconJob* job, const InterReconView* instance);
void InterRecon_BiWeighted(InterReconJob* job, const InterReconView* instance);
void InterRecon_BiImplicit(InterReconJob* job, const InterReconView* instance);

}  // namespace h264
