// Filling an instance's kernel table with one of the two kernel sets.
#include "kernel_table.h"

#include "portable_set.h"
#include "simd.h"
#include "simd_set.h"

namespace h264 {

namespace {

void FillPortable(H264KernelTable* t) {
    t->Idct4x4 = Idct4x4Add_C;
    t->Idct8x8 = Idct8x8Add_C;
    t->BsMbEdgeLeft = BsMbEdgeLeft_C;
    t->BsMbEdgeTop = BsMbEdgeTop_C;
    t->BsInnerClear = BsInnerClear_C;
    t->BsInnerFromCoeffs = BsInnerFromCoeffs_C;
    t->DeblockTranspose8x8 = DeblockTranspose8x8_C;
    t->DeblockLumaNormal = DeblockLumaNormal_C;
    t->DeblockLumaNormalStride16 = DeblockLumaNormalStride16_C;
    t->DeblockLumaStrong = DeblockLumaStrong_C;
    t->DeblockChromaNormal = DeblockChromaNormal_C;
    t->DeblockChromaStrong = DeblockChromaStrong_C;
    t->DeblockChromaNormal4 = DeblockChromaNormal4_C;
    t->DeblockChromaStrong4 = DeblockChromaStrong4_C;
    t->DeblockSplitEvenOdd4Rows = DeblockSplitEvenOdd4Rows_C;
    t->DeblockMergeEvenOdd3Rows = DeblockMergeEvenOdd3Rows_C;
    t->DeblockSplitEvenOdd2Rows = DeblockSplitEvenOdd2Rows_C;
    t->DeblockMergeEvenOdd1Row = DeblockMergeEvenOdd1Row_C;
    t->DeblockLoadCols8x8 = DeblockLoadCols8x8_C;
    t->DeblockStoreCols8x8 = DeblockStoreCols8x8_C;
    t->DeblockLoadRows2x8 = DeblockLoadRows2x8_C;
    t->DeblockStoreRow8 = DeblockStoreRow8_C;
    t->DeblockLoadRows4x16 = DeblockLoadRows4x16_C;
    t->DeblockStoreRows3x16 = DeblockStoreRows3x16_C;
    t->StoreLumaMb = StoreLumaMb_C;
    t->StoreChromaMb = StoreChromaMb_C;
    t->DeinterlaceLine = DeinterlaceLine_C;
    t->IntraPred4x4Table = IntraPred4x4Table_C;
    t->IntraPred8x8Table = IntraPred8x8Table_C;
    t->IntraPred16x16Table = IntraPred16x16Table_C;
    t->IntraPredChromaTable = IntraPredChromaTable_C;
    t->LumaMc4x4Table = LumaMc4x4Table_C;
    t->LumaMc4x8Table = LumaMc4x8Table_C;
    t->LumaMc8x16Table = LumaMc8x16Table_C;
    t->ChromaMc4x2Table = ChromaMc4x2Table_C;
    t->ChromaMc8x4Table = ChromaMc8x4Table_C;
    t->InterReconTable = InterReconTable_C;
    t->DeblockLumaEdgeV16 = DeblockLumaEdgeV16_C;
    t->DeblockLumaEdgeH16 = DeblockLumaEdgeH16_C;
    t->DeblockChromaEdgesV = DeblockChromaEdgesV_C;
    t->DeblockChromaEdgesH = DeblockChromaEdgesH_C;
    t->DeblockLumaMb = DeblockLumaMb_C;
    t->DeblockChromaMb = DeblockChromaMb_C;
    t->Idct4x4Recon = Idct4x4Recon_C;
    t->ChromaDcRecon = ChromaDcRecon_C;
}

}  // namespace

KernelSet FillKernelTable(H264KernelTable* table, int32_t processorLevel) {
    FillPortable(table);
#ifdef QX_H264_SIMD
    if (processorLevel >= 4) {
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
