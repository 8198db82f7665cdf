// The SIMD kernel set, family by family. Each family's Fill function
// replaces the portable members of a table with its SIMD members; families
// without a SIMD member for a slot or entry keep the portable one there.
#pragma once

#include "kernel_table.h"

namespace h264 {

void FillIdctSimd(H264KernelTable* t);
void FillDeblockFiltersSimd(H264KernelTable* t);
void FillDeblockSimd(H264KernelTable* t);
void FillDeblockEdgesSimd(H264KernelTable* t);
void FillDeblockMbSimd(H264KernelTable* t);
void FillLumaMcSimd(H264KernelTable* t);
void FillChromaMcSimd(H264KernelTable* t);
void FillInterReconSimd(H264KernelTable* t);
void FillIntraSimd(H264KernelTable* t);
void FillIntra4x4Simd(H264KernelTable* t);
void FillIntra8x8Simd(H264KernelTable* t);
void FillIntraChromaSimd(H264KernelTable* t);
void FillBsSimd(H264KernelTable* t);
void FillBsEdgeSimd(H264KernelTable* t);
void FillDeinterlaceSimd(H264KernelTable* t);

}  // namespace h264
