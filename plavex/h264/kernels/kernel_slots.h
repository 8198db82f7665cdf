// The kernel table's slot list, the one place it is written. Each entry is
// X(slot, type, name, portable member, family, check): the table's members,
// the portable fill, the slot names and the check runner's entries (the
// runner's Check<check> covers the slot; consecutive slots with one check
// share it) are all made from this list. The slot numbers are the table's
// word order, fixed by the instance layout; the table header asserts each
// member's place.
//
// Slots 7 to 24 (the single-edge filters, the 8x8 transpose and the row and
// column moves of the loop filter) are off the decoder's path: the
// whole-edge and whole-macroblock members (38 to 43) do their work in
// registers. They stay only because the table's layout lists them; both
// sets keep filling them and the check runner compares them like every
// other slot, so that a caller of the layout finds working members there.
#pragma once

// clang-format off
#define QX_H264_KERNEL_SLOTS(X)                                                                  \
    X(1,  Idct4x4Fn,                 Idct4x4,                   Idct4x4Add_C,                transform,   Idct4x4)                  \
    X(2,  Idct8x8Fn,                 Idct8x8,                   Idct8x8Add_C,                transform,   Idct8x8)                  \
    X(3,  BsMbEdgeFn,                BsMbEdgeLeft,              BsMbEdgeLeft_C,              strength,    BsMbEdgeLeft)             \
    X(4,  BsMbEdgeFn,                BsMbEdgeTop,               BsMbEdgeTop_C,               strength,    BsMbEdgeTop)              \
    X(5,  BsInnerClearFn,            BsInnerClear,              BsInnerClear_C,              strength,    BsInnerClear)             \
    X(6,  BsInnerFromCoeffsFn,       BsInnerFromCoeffs,         BsInnerFromCoeffs_C,         strength,    BsInnerFromCoeffs)        \
    X(7,  BlockFn,                   DeblockTranspose8x8,       DeblockTranspose8x8_C,       deblock,     DeblockTranspose8x8)      \
    X(8,  LumaNormalFn,              DeblockLumaNormal,         DeblockLumaNormal_C,         deblock,     DeblockLumaNormal)        \
    X(9,  LumaNormalFn,              DeblockLumaNormalStride16, DeblockLumaNormalStride16_C, deblock,     DeblockLumaNormalStride16)\
    X(10, LumaStrongFn,              DeblockLumaStrong,         DeblockLumaStrong_C,         deblock,     DeblockLumaStrong)        \
    X(11, ChromaNormalFn,            DeblockChromaNormal,       DeblockChromaNormal_C,       deblock,     DeblockChromaNormal)      \
    X(12, ChromaStrongFn,            DeblockChromaStrong,       DeblockChromaStrong_C,       deblock,     DeblockChromaStrong)      \
    X(13, ChromaNormal4Fn,           DeblockChromaNormal4,      DeblockChromaNormal4_C,      deblock,     DeblockChromaNormal4)     \
    X(14, ChromaStrongFn,            DeblockChromaStrong4,      DeblockChromaStrong4_C,      deblock,     DeblockChromaStrong4)     \
    X(15, SplitFn,                   DeblockSplitEvenOdd4Rows,  DeblockSplitEvenOdd4Rows_C,  deblock,     DeblockEvenOddMoves)      \
    X(16, MergeFn,                   DeblockMergeEvenOdd3Rows,  DeblockMergeEvenOdd3Rows_C,  deblock,     DeblockEvenOddMoves)      \
    X(17, SplitFn,                   DeblockSplitEvenOdd2Rows,  DeblockSplitEvenOdd2Rows_C,  deblock,     DeblockEvenOddMoves)      \
    X(18, MergeFn,                   DeblockMergeEvenOdd1Row,   DeblockMergeEvenOdd1Row_C,   deblock,     DeblockEvenOddMoves)      \
    X(19, ColsFn,                    DeblockLoadCols8x8,        DeblockLoadCols8x8_C,        deblock,     DeblockColumnMoves)       \
    X(20, ColsFn,                    DeblockStoreCols8x8,       DeblockStoreCols8x8_C,       deblock,     DeblockColumnMoves)       \
    X(21, LoadRows2x8Fn,             DeblockLoadRows2x8,        DeblockLoadRows2x8_C,        deblock,     DeblockRowMoves)          \
    X(22, StoreRow8Fn,               DeblockStoreRow8,          DeblockStoreRow8_C,          deblock,     DeblockRowMoves)          \
    X(23, LoadRows4x16Fn,            DeblockLoadRows4x16,       DeblockLoadRows4x16_C,       deblock,     DeblockRowMoves)          \
    X(24, StoreRows3x16Fn,           DeblockStoreRows3x16,      DeblockStoreRows3x16_C,      deblock,     DeblockRowMoves)          \
    X(25, StoreLumaMbFn,             StoreLumaMb,               StoreLumaMb_C,               deblock,     StoreMb)                  \
    X(26, StoreChromaMbFn,           StoreChromaMb,             StoreChromaMb_C,             deblock,     StoreMb)                  \
    X(27, DeinterlaceLineFn,         DeinterlaceLine,           DeinterlaceLine_C,           deinterlace, DeinterlaceLine)          \
    X(28, const IntraPred4x4Fn*,     IntraPred4x4Table,         IntraPred4x4Table_C,         intra,       IntraPred4x4)             \
    X(29, const IntraPred8x8Fn*,     IntraPred8x8Table,         IntraPred8x8Table_C,         intra,       IntraPred8x8)             \
    X(30, const IntraPred16x16Fn*,   IntraPred16x16Table,       IntraPred16x16Table_C,       intra,       IntraPred16x16)           \
    X(31, const IntraPredChromaFn*,  IntraPredChromaTable,      IntraPredChromaTable_C,      intra,       IntraPredChroma)          \
    X(32, const McFn*,               LumaMc4x4Table,            LumaMc4x4Table_C,            mc,          LumaMc)                   \
    X(33, const McFn*,               LumaMc4x8Table,            LumaMc4x8Table_C,            mc,          LumaMc)                   \
    X(34, const McFn*,               LumaMc8x16Table,           LumaMc8x16Table_C,           mc,          LumaMc)                   \
    X(35, const McFn*,               ChromaMc4x2Table,          ChromaMc4x2Table_C,          mc,          ChromaMc)                 \
    X(36, const McFn*,               ChromaMc8x4Table,          ChromaMc8x4Table_C,          mc,          ChromaMc)                 \
    X(37, const InterReconFn*,       InterReconTable,           InterReconTable_C,           recon,       InterRecon)               \
    X(38, LumaEdgeFn,                DeblockLumaEdgeV16,        DeblockLumaEdgeV16_C,        deblock,     DeblockWholeEdges)        \
    X(39, LumaEdgeFn,                DeblockLumaEdgeH16,        DeblockLumaEdgeH16_C,        deblock,     DeblockWholeEdges)        \
    X(40, ChromaEdgesFn,             DeblockChromaEdgesV,       DeblockChromaEdgesV_C,       deblock,     DeblockWholeEdges)        \
    X(41, ChromaEdgesFn,             DeblockChromaEdgesH,       DeblockChromaEdgesH_C,       deblock,     DeblockWholeEdges)        \
    X(42, LumaMbFn,                  DeblockLumaMb,             DeblockLumaMb_C,             deblock,     DeblockWholeMbs)          \
    X(43, ChromaMbFn,                DeblockChromaMb,           DeblockChromaMb_C,           deblock,     DeblockWholeMbs)          \
    X(44, Idct4x4ReconFn,            Idct4x4Recon,              Idct4x4Recon_C,              transform,   Idct4x4Recon)             \
    X(45, ChromaDcReconFn,           ChromaDcRecon,             ChromaDcRecon_C,             transform,   ChromaDcRecon)
// clang-format on
