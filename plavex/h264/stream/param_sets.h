// Sequence and picture parameter set slots and their parsers.
#pragma once

#include <cstdint>

#include "bit_reader.h"

namespace h264 {

constexpr uint32_t kSpsSlots = 32;
constexpr uint32_t kPpsSlots = 256;
constexpr uint32_t kSpsEmpty = 32;
constexpr uint32_t kPpsEmpty = 256;

// Eight scaling lists in raster order: 4x4 Intra Y, Cb, Cr, Inter Y, Cb, Cr,
// then 8x8 Intra Y and Inter Y.
struct ScalingLists {
    uint8_t list4x4[6][16];
    uint8_t list8x8[2][64];
};

// Scaling lists as a parameter set carries them, before fall-back.
struct CodedScalingLists {
    uint8_t present[8];
    uint8_t useDefault[8];
    ScalingLists values;
};

struct SpsSlot {
    uint32_t maxFrameNum;
    uint32_t direct8x8Used;
    uint32_t width;        // luma samples
    uint32_t frameHeight;  // luma samples
    uint32_t profileIdc;
    uint32_t constraintFlags;  // constraint_set0..3 in bits 3..0
    uint32_t levelIdc;
    uint32_t id;  // kSpsEmpty when the slot is empty
    uint32_t chromaFormatIdc;
    uint32_t separateColourPlane;
    uint32_t qpprimeYZeroTransformBypass;
    uint32_t scalingMatrixPresent;
    CodedScalingLists coded;
    ScalingLists lists;  // resolved by the sequence-level fall-back rule
    uint32_t log2MaxFrameNumMinus4;
    uint32_t pocType;
    uint32_t log2MaxPocLsbMinus4;
    uint32_t deltaPicOrderAlwaysZero;
    int32_t offsetForNonRefPic;
    int32_t offsetForTopToBottomField;
    uint32_t numRefFramesInPocCycle;
    int32_t offsetForRefFrame[256];
    uint32_t numRefFrames;
    uint32_t dpbSize;
    uint32_t gapsAllowed;
    uint32_t widthMbsMinus1;
    uint32_t heightMapUnitsMinus1;
    uint32_t frameMbsOnly;
    uint32_t mbaff;
    uint32_t direct8x8Inference;
    uint32_t cropping;
    uint32_t cropLeft, cropRight, cropTop, cropBottom;  // luma samples
    uint32_t changed;
};

struct PpsSlot {
    uint32_t id;  // kPpsEmpty when the slot is empty
    uint32_t spsId;
    uint32_t picOrderPresent;
    uint32_t entropyCodingMode;
    uint32_t numRefIdxL0Minus1;
    uint32_t numRefIdxL1Minus1;
    uint32_t weightedPred;
    uint32_t weightedBipredIdc;
    int32_t picInitQpMinus26;
    int32_t picInitQsMinus26;
    int32_t chromaQpIndexOffset;
    uint32_t deblockingControlPresent;
    uint32_t constrainedIntraPred;
    uint32_t redundantPicCntPresent;
    uint32_t transform8x8Mode;
    uint32_t scalingMatrixPresent;
    int32_t secondChromaQpIndexOffset;
    CodedScalingLists coded;
    // Resolved against the SPS at activation: an SPS re-sent with other
    // matrices while this PPS stays in force changes them.
    ScalingLists lists;
    uint32_t changed;
};

struct ParamSetLimits {
    uint32_t maxWidthMbs;
    uint32_t maxHeightMbs;
    uint32_t maxRefFrames;
};

// Parses an SPS; on success *out holds it and 0 is returned.
uint32_t ParseSps(BitReader& br, const ParamSetLimits& limits, SpsSlot* out);
// Parses a PPS against the SPS slots; on success *out holds it.
uint32_t ParsePps(BitReader& br, const SpsSlot* spsSlots, PpsSlot* out);
// The lists a PPS gives for the pictures of this SPS.
void ResolvePpsScalingLists(const PpsSlot& pps, const SpsSlot& sps, ScalingLists* out);
uint32_t DpbSizeForLevel(uint32_t levelIdc, uint32_t widthMbs, uint32_t heightMbs);

}  // namespace h264
