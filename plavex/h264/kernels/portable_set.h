// Members of the portable kernel set.
#pragma once

#include "kernel_table.h"
#include "mc_jobs.h"

namespace h264 {

// The Add forms write 16-bit residual words from the coefficients, while the Recon forms write
// bytes into samples whose rows lie pitch bytes apart.
void Idct4x4Add_C(const int16_t* coeffs, int16_t* residual);
void Idct8x8Add_C(const int16_t* coeffs, int16_t* residual);
void Idct4x4Recon_C(const int16_t* coeffs, uint8_t* samples, int32_t pitch);
void ChromaDcRecon_C(const int16_t* dc, uint8_t* samples, int32_t pitch);

// Strength of one edge segment between two inter blocks without coefficients.
int32_t BsSegmentFromMotion(const MbMotionRecord* p, const MbMotionRecord* q, int32_t p8x8,
                            int32_t q8x8, int32_t p4x4, int32_t q4x4, int32_t verticalLimit);
// The macroblock-edge members take the neighbour's motion and context records beside the current
// ones and write into strengths.
void BsMbEdgeLeft_C(const MbMotionRecord* left, const MbMotionRecord* current,
                    const MbContextRecord* leftCtx, const MbContextRecord* currentCtx,
                    uint8_t* strengths);
void BsMbEdgeTop_C(const MbMotionRecord* top, const MbMotionRecord* current,
                   const MbContextRecord* topCtx, const MbContextRecord* currentCtx,
                   uint8_t* strengths);
// The inner members take no neighbour: BsInnerClear_C takes only the strengths, and
// BsInnerFromCoeffs_C also reads the coded flags.
void BsInnerClear_C(uint8_t* strengths);
void BsInnerFromCoeffs_C(const uint8_t* codedFlags, uint8_t* strengths);

// Only the normal filters take a tc0 array; the strong filters take just alpha and beta.
void DeblockLumaNormal_C(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta, const uint8_t* tc0);
void DeblockLumaNormalStride16_C(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta,
                                 const uint8_t* tc0);
void DeblockLumaStrong_C(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta);
// Chroma filters treat Cb and Cr in one call, each plane with its own alpha and beta, and the
// normal ones share one tc0 array between both planes; only this form takes qPitch.
void DeblockChromaNormal_C(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                           uint32_t betaU, uint32_t alphaV, uint32_t betaV, const uint8_t* tc0,
                           int32_t qPitch);
void DeblockChromaStrong_C(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                           uint32_t betaU, uint32_t alphaV, uint32_t betaV);
void DeblockChromaNormal4_C(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                            uint32_t betaU, uint32_t alphaV, uint32_t betaV, const uint8_t* tc0);
void DeblockChromaStrong4_C(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                            uint32_t betaU, uint32_t alphaV, uint32_t betaV);
// The edge members take the q side and the plane pitch; the luma ones take one DeblockEdge, the
// chroma ones an edges pointer serving both planes.
void DeblockLumaEdgeV16_C(uint8_t* q0, int32_t pitch, const DeblockEdge* edge);
void DeblockLumaEdgeH16_C(uint8_t* q0, int32_t pitch, const DeblockEdge* edge);
void DeblockChromaEdgesV_C(uint8_t* qU, uint8_t* qV, int32_t pitch, const DeblockEdge* edges);
void DeblockChromaEdgesH_C(uint8_t* qU, uint8_t* qV, int32_t pitch, const DeblockEdge* edges);
// The whole-macroblock members read work samples apart from the plane they filter, and the chroma
// one takes one work block per plane.
void DeblockLumaMb_C(uint8_t* y, int32_t pitch, const uint8_t* work, const DeblockEdge* edges);
void DeblockChromaMb_C(uint8_t* u, uint8_t* v, int32_t pitch, const uint8_t* workU,
                       const uint8_t* workV, const DeblockEdge* edges);

void DeblockTranspose8x8_C(uint8_t* block);
void DeblockSplitEvenOdd4Rows_C(uint8_t* dst, const uint8_t* src);
void DeblockMergeEvenOdd3Rows_C(const uint8_t* src, uint8_t* dst);
void DeblockSplitEvenOdd2Rows_C(uint8_t* dst, const uint8_t* src);
void DeblockMergeEvenOdd1Row_C(const uint8_t* src, uint8_t* dst);
// The const pointer marks which side each move reads; the other side is written, with plane rows
// pitch bytes apart.
void DeblockLoadCols8x8_C(uint8_t* left, uint8_t* right, uint8_t* block, int32_t pitch);
void DeblockStoreCols8x8_C(uint8_t* left, uint8_t* right, uint8_t* block, int32_t pitch);
void DeblockLoadRows2x8_C(uint8_t* dst, const uint8_t* src, int32_t pitch);
void DeblockStoreRow8_C(const uint8_t* src, uint8_t* dst);
void DeblockLoadRows4x16_C(uint8_t* left, uint8_t* right, const uint8_t* src, int32_t pitch);
void DeblockStoreRows3x16_C(const uint8_t* left, const uint8_t* right, uint8_t* dst, int32_t pitch);
void StoreLumaMb_C(uint8_t* dst, const uint8_t* work, int32_t pitch);
void StoreChromaMb_C(uint8_t* dstU, uint8_t* dstV, const uint8_t* workU, const uint8_t* workV,
                     int32_t pitch);

// previous and source are only read, while counters and destination are written.
void DeinterlaceLine_C(uint8_t* counters, const uint8_t* previous, const uint8_t* source,
                       uint8_t* destination, int32_t stride);

// The 4x4 and 8x8 tables hold nine members each, and the 16x16 and chroma tables hold four.
extern const IntraPred4x4Fn IntraPred4x4Table_C[9];
extern const IntraPred8x8Fn IntraPred8x8Table_C[9];
extern const IntraPred16x16Fn IntraPred16x16Table_C[4];
extern const IntraPredChromaFn IntraPredChromaTable_C[4];

// By entry 4 x xFrac + yFrac.
extern const McFn* const LumaMc4x4Table_C;
// With xFrac and yFrac each 0..3 there are 16 entries; xFrac 2 and yFrac 1 give entry 4 x 2 + 1 =
// 9.
extern const McFn* const LumaMc4x8Table_C;
extern const McFn* const LumaMc8x16Table_C;
// By entry 2 x (yFrac != 0) + (xFrac != 0).
extern const McFn ChromaMc4x2Table_C[4];
// Only whether each fraction is zero picks the member: xFrac 3 and yFrac 0 give entry 2 x 0 + 1 =
// 1.
extern const McFn ChromaMc8x4Table_C[4];
// By entry 4 x weighting mode + prediction lists.
extern const InterReconFn InterReconTable_C[12];

}  // namespace h264
