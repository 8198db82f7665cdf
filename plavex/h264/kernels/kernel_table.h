// The table through which the stream layer reaches every pixel kernel. Two
// sets fill it (portable and SIMD); the choice is made once per instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel_slots.h"
#include "mb_records.h"

namespace h264 {

struct McBlockJob;
struct InterReconJob;
struct InterReconView;

using Idct4x4Fn = void (*)(const int16_t* coeffs, int16_t* residual);
using Idct8x8Fn = void (*)(const int16_t* coeffs, int16_t* residual);
// The 4x4 residual (as Idct4x4 makes it) added to the prediction in place at
// `samples`, rows `pitch` apart, and clipped to 0..255.
using Idct4x4ReconFn = void (*)(const int16_t* coeffs, uint8_t* samples, int32_t pitch);
// The four 4x4 blocks of an 8x8 chroma block whose coefficients are the DC
// alone (dc[k] of block k, raster order): each block's residual, the DC's
// rounding (dc + 32) >> 6, added to the prediction at `samples` and clipped.
using ChromaDcReconFn = void (*)(const int16_t* dc, uint8_t* samples, int32_t pitch);
using BsMbEdgeFn = void (*)(const MbMotionRecord* neighbour, const MbMotionRecord* current,
                            const MbContextRecord* neighbourCtx, const MbContextRecord* currentCtx,
                            uint8_t* strengths);
using BsInnerClearFn = void (*)(uint8_t* strengths);
using BsInnerFromCoeffsFn = void (*)(const uint8_t* codedFlags, uint8_t* strengths);
using BlockFn = void (*)(uint8_t* block);
using LumaNormalFn = void (*)(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta,
                              const uint8_t* tc0);
using LumaStrongFn = void (*)(uint8_t* p, uint8_t* q, uint32_t alpha, uint32_t beta);
using ChromaNormalFn = void (*)(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                                uint32_t betaU, uint32_t alphaV, uint32_t betaV, const uint8_t* tc0,
                                int32_t qPitch);
using ChromaNormal4Fn = void (*)(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV,
                                 uint32_t alphaU, uint32_t betaU, uint32_t alphaV, uint32_t betaV,
                                 const uint8_t* tc0);
using ChromaStrongFn = void (*)(uint8_t* pU, uint8_t* qU, uint8_t* pV, uint8_t* qV, uint32_t alphaU,
                                uint32_t betaU, uint32_t alphaV, uint32_t betaV);
using SplitFn = void (*)(uint8_t* dst, const uint8_t* src);
using MergeFn = void (*)(const uint8_t* src, uint8_t* dst);
using ColsFn = void (*)(uint8_t* first, uint8_t* second, uint8_t* block, int32_t pitch);
using LoadRows2x8Fn = void (*)(uint8_t* dst, const uint8_t* src, int32_t pitch);
using StoreRow8Fn = void (*)(const uint8_t* src, uint8_t* dst);
using LoadRows4x16Fn = void (*)(uint8_t* left, uint8_t* right, const uint8_t* src, int32_t pitch);
using StoreRows3x16Fn = void (*)(const uint8_t* left, const uint8_t* right, uint8_t* dst,
                                 int32_t pitch);
using StoreLumaMbFn = void (*)(uint8_t* dst, const uint8_t* work, int32_t pitch);
using StoreChromaMbFn = void (*)(uint8_t* dstU, uint8_t* dstV, const uint8_t* workU,
                                 const uint8_t* workV, int32_t pitch);
// One output line pair of a field-coded picture from source lines 2k..2k+3,
// the previous picture's same lines and counter row k (all at the stride).
using DeinterlaceLineFn = void (*)(uint8_t* counters, const uint8_t* previous,
                                   const uint8_t* source, uint8_t* destination, int32_t stride);

// One edge of the loop filter as the 16-line members filter it: the
// thresholds looked up once for the edge and a tC0 per segment of lines
// (luma: four segments of 4 lines; chroma: Cb then Cr, four segments of 2
// lines each). A segment below 0 has bS 0 and stays as it is.
struct DeblockEdge {
    int8_t tc0[8];
    uint8_t alpha[2];  // luma: [0]; chroma: Cb, Cr
    uint8_t beta[2];
    uint8_t strong;  // bS 4: the strong filter on every segment filtered
    uint8_t pad[3];
};
static_assert(sizeof(DeblockEdge) == 16);

// Whether an edge has a segment to filter (its tC0 read as one word, as
// the decoder writes it).
inline bool DeblockEdgeFiltered(const DeblockEdge& edge) {
    uint64_t tc0;
    std::memcpy(&tc0, edge.tc0, 8);
    return (tc0 & 0x8080808080808080ull) != 0x8080808080808080ull;
}
// q0 is the first sample after the edge of line 0; lines and samples across
// step by 1 and the pitch, which way depends on the member (V16: vertical
// edge, lines are rows; H16: horizontal edge, lines are columns).
using LumaEdgeFn = void (*)(uint8_t* q0, int32_t pitch, const DeblockEdge* edge);
// Both chroma edges of one direction of a macroblock: edges[0] at qU/qV,
// edges[1] four samples on. The two edges read and write apart, so their
// order does not matter.
using ChromaEdgesFn = void (*)(uint8_t* qU, uint8_t* qV, int32_t pitch, const DeblockEdge* edges);
// A whole macroblock: the work area's samples (as StoreLumaMb and
// StoreChromaMb take them) into the picture, filtered on the way. Luma
// edges: vertical at 0, 4, 8, 12, then horizontal at 0, 4, 8, 12; chroma
// edges: vertical at 0, 4, then horizontal at 0, 4. An edge without a
// filtered segment is skipped, and nothing outside the macroblock is read
// or written for it.
using LumaMbFn = void (*)(uint8_t* y, int32_t pitch, const uint8_t* work, const DeblockEdge* edges);
using ChromaMbFn = void (*)(uint8_t* u, uint8_t* v, int32_t pitch, const uint8_t* workU,
                            const uint8_t* workV, const DeblockEdge* edges);

using IntraPred4x4Fn = void (*)(int32_t block, LumaWorkArea* luma, const int16_t* residual,
                                uint32_t codedMask);
using IntraPred8x8Fn = IntraPred4x4Fn;
using IntraPred16x16Fn = void (*)(LumaWorkArea* luma, const int16_t* residual);
using IntraPredChromaFn = void (*)(const LumaWorkArea* luma, ChromaWorkBlock* u, ChromaWorkBlock* v,
                                   const int16_t* uResidual, const int16_t* vResidual,
                                   uint32_t chromaCoded);
using McFn = void (*)(McBlockJob* job);
using InterReconFn = void (*)(InterReconJob* job, const InterReconView* instance);

// Slot order is fixed: 27 function slots, then 10 sub-table pointers, then
// the whole-edge loop filter members and the transforms added to the
// prediction after them (the list and its notes: kernel_slots.h).
struct H264KernelTable {
#define QX_H264_KERNEL_MEMBER(slot, type, name, portable, family, check) type name;
    QX_H264_KERNEL_SLOTS(QX_H264_KERNEL_MEMBER)
#undef QX_H264_KERNEL_MEMBER
};
#define QX_H264_KERNEL_PLACE(slot, type, name, portable, family, check) \
    static_assert(offsetof(H264KernelTable, name) == ((slot)-1) * sizeof(void*));
QX_H264_KERNEL_SLOTS(QX_H264_KERNEL_PLACE)
#undef QX_H264_KERNEL_PLACE
#define QX_H264_KERNEL_NUMBER(slot, type, name, portable, family, check) (slot),
inline constexpr int32_t kKernelSlotNumbers[] = {QX_H264_KERNEL_SLOTS(QX_H264_KERNEL_NUMBER)};
#undef QX_H264_KERNEL_NUMBER
constexpr int32_t kKernelSlotCount = int32_t(sizeof(kKernelSlotNumbers) / sizeof(int32_t));
static_assert(sizeof(H264KernelTable) == kKernelSlotCount * sizeof(void*));

// Which set a table was filled with.
enum class KernelSet { kPortable, kSimd };

// Fills the table with the portable set, then, for level 4 (SSE2) and above
// on x86, with the SIMD members family by family.
KernelSet FillKernelTable(H264KernelTable* table, int32_t processorLevel);

}  // namespace h264
