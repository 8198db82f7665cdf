// Slice-header fields kept in the instance and the snapshot of the previous
// slice that new-picture detection compares against.
#pragma once

#include <cstdint>

namespace h264 {

enum SliceType : uint32_t { kSliceP = 0, kSliceB = 1, kSliceI = 2 };

enum PictureStructure : uint32_t { kFrame = 0, kTopField = 1, kBottomField = 2, kFieldPair = 3 };

struct ReorderCommand {
    uint32_t idc;
    uint32_t absDiffPicNumMinus1;
    uint32_t longTermPicNum;
};

struct MarkingCommand {
    uint32_t operation;
    uint32_t differenceOfPicNumsMinus1;
    uint32_t longTermPicNum;
    uint32_t longTermFrameIdx;
    uint32_t maxLongTermFrameIdxPlus1;
};

constexpr int kMaxCommands = 33;

struct SliceHeader {
    uint32_t nalRefIdc;
    uint32_t nalUnitType;
    uint32_t firstMbInSlice;
    uint32_t sliceType;
    uint32_t ppsId;
    uint32_t frameNum;
    uint32_t prevFrameNum;
    uint32_t fieldPic;
    uint32_t bottomField;
    uint32_t structure;
    uint32_t picWidthInMbs;
    uint32_t picHeightInMbs;
    uint32_t picSizeInMbs;
    uint32_t transform8x8Mode;
    uint32_t idrPicId;
    uint32_t pocLsb;
    int32_t deltaPocBottom;
    int32_t deltaPoc[2];
    uint32_t numRefIdxOverride;
    uint32_t numRefIdxL0Minus1;
    uint32_t numRefIdxL1Minus1;
    uint32_t reorderFlagL0;
    ReorderCommand reorder[kMaxCommands];
    uint32_t noOutputOfPriorPics;
    uint32_t longTermReference;
    uint32_t adaptiveMarking;
    MarkingCommand marking[kMaxCommands];
    uint32_t markingCount;
    MarkingCommand savedMarking[kMaxCommands];
    uint32_t savedMarkingCount;
    uint32_t cabacInitIdc;
    int32_t sliceQpDelta;
    uint32_t disableDeblockingIdc;
    int32_t sliceAlphaC0OffsetDiv2;
    int32_t sliceBetaOffsetDiv2;
};

struct PreviousSlice {
    uint32_t ppsId;
    uint32_t nalRefIdc;
    uint32_t frameNum;
    uint32_t nalUnitType;
    int32_t idrPicId;
    uint32_t fieldPic;
    uint32_t bottomField;
    uint32_t pocLsb;
    int32_t deltaPocBottom;
    int32_t deltaPoc[2];
};

// Dequantisation factors of the slice (LevelScale with the scaling lists):
// 4x4 lists Intra Y, Cb, Cr, Inter Y, Cb, Cr; 8x8 lists Intra Y, Inter Y.
struct DequantTables {
    uint16_t levelScale4x4[6][6][16];
    uint16_t levelScale8x8[2][6][64];
};

}  // namespace h264
