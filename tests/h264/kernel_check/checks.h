// The per-slot checks, by family.
#pragma once

#include "kernel_checks.h"

namespace h264check {

// Declares the checks, one per kernel table slot or group of slots, ordered by family: inverse
// transforms, boundary strengths, loop-filter edge filters and block moves, macroblock stores,
// deinterlacing, intra prediction, motion compensation, inter reconstruction, and whole-edge and
// whole-macroblock deblocking. Each takes the shared CheckContext, which holds the portable and
// SIMD tables and gathers the failures, the slower-member notes and the timings. The checks depend
// on no order among themselves.
void CheckIdct4x4(CheckContext& c);
void CheckIdct8x8(CheckContext& c);
void CheckIdct4x4Recon(CheckContext& c);
void CheckChromaDcRecon(CheckContext& c);
void CheckBsMbEdgeLeft(CheckContext& c);
void CheckBsMbEdgeTop(CheckContext& c);
void CheckBsInnerClear(CheckContext& c);
void CheckBsInnerFromCoeffs(CheckContext& c);
void CheckDeblockTranspose8x8(CheckContext& c);
void CheckDeblockLumaNormal(CheckContext& c);
void CheckDeblockLumaNormalStride16(CheckContext& c);
void CheckDeblockLumaStrong(CheckContext& c);
void CheckDeblockChromaNormal(CheckContext& c);
void CheckDeblockChromaStrong(CheckContext& c);
void CheckDeblockChromaNormal4(CheckContext& c);
void CheckDeblockChromaStrong4(CheckContext& c);
void CheckDeblockEvenOddMoves(CheckContext& c);
void CheckDeblockColumnMoves(CheckContext& c);
void CheckDeblockRowMoves(CheckContext& c);
void CheckStoreMb(CheckContext& c);
void CheckDeinterlaceLine(CheckContext& c);
void CheckIntraPred4x4(CheckContext& c);
void CheckIntraPred8x8(CheckContext& c);
void CheckIntraPred16x16(CheckContext& c);
void CheckIntraPredChroma(CheckContext& c);
void CheckLumaMc(CheckContext& c);
void CheckChromaMc(CheckContext& c);
void CheckInterRecon(CheckContext& c);
void CheckDeblockWholeEdges(CheckContext& c);
void CheckDeblockWholeMbs(CheckContext& c);

}  // namespace h264check
