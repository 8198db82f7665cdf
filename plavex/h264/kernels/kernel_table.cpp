// Filling an instance's kernel table with one of the two kernel sets.
#include "kernel_table.h"

#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

namespace h264 {

namespace {

// The X-macro expands to one assignment per slot in QX_H264_KERNEL_SLOTS, so every slot gets its
// portable member.
void FillPortable(H264KernelTable* t) {
#define QX_H264_KERNEL_FILL(slot, type, name, portable, family, check) t->name = portable;
    QX_H264_KERNEL_SLOTS(QX_H264_KERNEL_FILL)
#undef QX_H264_KERNEL_FILL
}

}  // namespace

KernelSet FillKernelTable(H264KernelTable* table, int32_t processorLevel) {
    // The portable fill comes first, so any slot that no SIMD fill replaces still holds a working
    // member.
    FillPortable(table);
#ifdef QX_SSE2_BUILT
    // The SIMD set is used only in an SSE2 build when Sse2Tier accepts the level. Otherwise the
    // table stays portable.
    if (plat::Sse2Tier(processorLevel)) {
        FillIdctSimd(table);
        FillDeblockSimd(table);
        FillLumaMcSimd(table);
        FillChromaMcSimd(table);
        FillInterReconSimd(table);
        FillIntraSimd(table);
        FillIntra4x4Simd(table);
        FillIntra8x8Simd(table);
        FillIntraChromaSimd(table);
        FillBsSimd(table);
        FillBsEdgeSimd(table);
        FillDeinterlaceSimd(table);
        return KernelSet::kSimd;
    }
#endif
    return KernelSet::kPortable;
}

}  // namespace h264
