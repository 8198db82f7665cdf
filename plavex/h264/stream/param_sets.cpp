// Sequence and picture parameter sets: parsing, checks, scaling lists.
#include "param_sets.h"

#include <cstring>

#include "error_codes.h"
#include "scan_tables.h"

namespace h264 {

namespace {

// Default lists in zig-zag order.
constexpr uint8_t kDefault4x4Intra[16] = {6,  13, 13, 20, 20, 20, 28, 28,
                                          28, 28, 32, 32, 32, 37, 37, 42};
constexpr uint8_t kDefault4x4Inter[16] = {10, 14, 14, 20, 20, 20, 24, 24,
                                          24, 24, 27, 27, 27, 30, 30, 34};
constexpr uint8_t kDefault8x8Intra[64] = {
    6,  10, 10, 13, 11, 13, 16, 16, 16, 16, 18, 18, 18, 18, 18, 23, 23, 23, 23, 23, 23, 25,
    25, 25, 25, 25, 25, 25, 27, 27, 27, 27, 27, 27, 27, 27, 29, 29, 29, 29, 29, 29, 29, 31,
    31, 31, 31, 31, 31, 33, 33, 33, 33, 33, 36, 36, 36, 36, 38, 38, 38, 40, 40, 42};
constexpr uint8_t kDefault8x8Inter[64] = {
    9,  13, 13, 15, 13, 15, 17, 17, 17, 17, 19, 19, 19, 19, 19, 21, 21, 21, 21, 21, 21, 22,
    22, 22, 22, 22, 22, 22, 24, 24, 24, 24, 24, 24, 24, 24, 25, 25, 25, 25, 25, 25, 25, 27,
    27, 27, 27, 27, 27, 28, 28, 28, 28, 28, 30, 30, 30, 30, 32, 32, 32, 33, 33, 35};

// Indices 0..2 take the intra 4x4 default, 3..5 the inter 4x4 one, 6 the intra 8x8 and 7 the inter
// 8x8. The zig-zag tables map scan position i to its raster slot, so the copy lands in raster
// order.
void DefaultList(int index, uint8_t* out) {
    if (index < 6) {
        const uint8_t* src = index < 3 ? kDefault4x4Intra : kDefault4x4Inter;
        for (int i = 0; i < 16; ++i) out[kZigzag4x4[i]] = src[i];
    } else {
        const uint8_t* src = index == 6 ? kDefault8x8Intra : kDefault8x8Inter;
        for (int i = 0; i < 64; ++i) out[kZigzag8x8[i]] = src[i];
    }
}

// Indices 0..5 address the six 4x4 lists, and 6 and 7 the two 8x8 lists.
uint8_t* ListOf(ScalingLists& l, int index) {
    return index < 6 ? l.list4x4[index] : l.list8x8[index - 6];
}
const uint8_t* ListOf(const ScalingLists& l, int index) {
    return index < 6 ? l.list4x4[index] : l.list8x8[index - 6];
}
int ListSize(int index) {
    return index < 6 ? 16 : 64;
}

void FlatLists(ScalingLists* out) {
    // Every byte becomes 16, the flat value the lists hold when no matrix is coded.
    std::memset(out, 16, sizeof(*out));
}

// One scaling_list(): values go to raster order; a 0 as the first next
// scale selects the default list.
bool ReadScalingList(BitReader& br, int index, CodedScalingLists* coded) {
    const int size = ListSize(index);
    const uint8_t* scan = size == 16 ? kZigzag4x4 : kZigzag8x8;
    uint8_t* list = ListOf(coded->values, index);
    // last starts at 8, so a first delta of -8 gives next 0 and selects the default. Once next
    // reaches 0 later on, no more deltas are read and every remaining entry repeats the one
    // before: with next 0 at j = 5, entries 5..15 all equal entry 4.
    int last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        if (next != 0) {
            const int32_t delta = ReadSe(br);
            if (br.error || delta < -128 || delta > 127) return false;
            // Adding 256 keeps the operand positive before the modulo: last 3 with delta -10 gives
            // (3 - 10 + 256) % 256 = 249.
            next = (last + delta + 256) % 256;
            if (j == 0 && next == 0) {
                coded->useDefault[index] = 1;
                return true;
            }
        }
        list[scan[j]] = static_cast<uint8_t>(next == 0 ? last : next);
        last = list[scan[j]];
    }
    return true;
}

bool ReadScalingLists(BitReader& br, int count, CodedScalingLists* coded) {
    // Cleared first so that lists not coded read as absent rather than default. Count is 8 for the
    // sequence set and 6 or 8 for the picture set.
    std::memset(coded, 0, sizeof(*coded));
    for (int i = 0; i < count; ++i) {
        coded->present[i] = static_cast<uint8_t>(ReadBit(br));
        if (coded->present[i] && !ReadScalingList(br, i, coded)) return false;
    }
    return true;
}

// Resolves coded lists by fall-back rule A (no fallback set) or B (the
// sequence lists as fallback for lists 0, 3, 6 and 7).
void ResolveLists(const CodedScalingLists& coded, const ScalingLists* fallbackB,
                  ScalingLists* out) {
    // Ascending order matters: an absent list 1, 2, 4 or 5 copies the already resolved list before
    // it. So if lists 1 and 2 are both absent, both end up equal to list 0.
    for (int i = 0; i < 8; ++i) {
        uint8_t* dst = ListOf(*out, i);
        const int size = ListSize(i);
        if (coded.present[i]) {
            if (coded.useDefault[i])
                DefaultList(i, dst);
            else
                std::memcpy(dst, ListOf(coded.values, i), size);
        } else if (i == 0 || i == 3 || i >= 6) {
            if (fallbackB)
                std::memcpy(dst, ListOf(*fallbackB, i), size);
            else
                DefaultList(i, dst);
        } else {
            std::memcpy(dst, ListOf(*out, i - 1), size);
        }
    }
}

uint32_t ReadHighProfileFields(BitReader& br, SpsSlot* s) {
    s->chromaFormatIdc = ReadUe(br);
    if (s->chromaFormatIdc == 3) s->separateColourPlane = ReadBit(br);
    const uint32_t bitDepthLuma = ReadUe(br);
    const uint32_t bitDepthChroma = ReadUe(br);
    if (br.error) return kErrParamSetSyntax;
    // Only 4:2:0 at 8 bits per sample is accepted; any other chroma format or bit depth stops
    // here.
    if (s->chromaFormatIdc != 1 || bitDepthLuma != 0 || bitDepthChroma != 0) return kErrSpsFormat;
    s->qpprimeYZeroTransformBypass = ReadBit(br);
    s->scalingMatrixPresent = ReadBit(br);
    if (s->scalingMatrixPresent) {
        if (!ReadScalingLists(br, 8, &s->coded)) return kErrParamSetSyntax;
        // Rule A: absent lists 0, 3, 6 and 7 take the defaults.
        ResolveLists(s->coded, nullptr, &s->lists);
    }
    return 0;
}

uint32_t ReadPocFields(BitReader& br, SpsSlot* s) {
    s->log2MaxFrameNumMinus4 = ReadUe(br);
    // When the read failed, the syntax error is reported instead of the range error. The bound of
    // 12 keeps maxFrameNum at most 2^16; a value of 0 gives 16.
    if (s->log2MaxFrameNumMinus4 > 12) return br.error ? kErrParamSetSyntax : kErrSpsFrameNumBits;
    s->maxFrameNum = 1u << (s->log2MaxFrameNumMinus4 + 4);
    s->pocType = ReadUe(br);
    if (s->pocType > 2) return br.error ? kErrParamSetSyntax : kErrSpsPocType;
    if (s->pocType == 0) {
        s->log2MaxPocLsbMinus4 = ReadUe(br);
        if (s->log2MaxPocLsbMinus4 > 12) return br.error ? kErrParamSetSyntax : kErrSpsFormat;
    } else if (s->pocType == 1) {
        s->deltaPicOrderAlwaysZero = ReadBit(br);
        s->offsetForNonRefPic = ReadSe(br);
        s->offsetForTopToBottomField = ReadSe(br);
        s->numRefFramesInPocCycle = ReadUe(br);
        // At most 256 offsets are then read into offsetForRefFrame.
        if (s->numRefFramesInPocCycle > 256) return br.error ? kErrParamSetSyntax : kErrSpsPocCycle;
        for (uint32_t i = 0; i < s->numRefFramesInPocCycle; ++i)
            s->offsetForRefFrame[i] = ReadSe(br);
    }
    return br.error ? uint32_t(kErrParamSetSyntax) : 0u;
}

uint32_t ReadCropping(BitReader& br, SpsSlot* s) {
    s->cropping = ReadBit(br);
    if (!s->cropping) return 0;
    const uint64_t left = ReadUe(br), right = ReadUe(br), top = ReadUe(br), bottom = ReadUe(br);
    if (br.error) return kErrParamSetSyntax;
    // Checked before scaling, in 64 bits: the scaled offsets cannot wrap.
    const uint64_t unitY = 2 * (2 - s->frameMbsOnly);
    // Each pair of offsets together must leave at least one column and one row.
    if (2 * (left + right) >= s->width || unitY * (top + bottom) >= s->frameHeight)
        return kErrSpsCrop;
    s->cropLeft = static_cast<uint32_t>(2 * left);
    s->cropRight = static_cast<uint32_t>(2 * right);
    s->cropTop = static_cast<uint32_t>(unitY * top);
    s->cropBottom = static_cast<uint32_t>(unitY * bottom);
    return 0;
}

}  // namespace

// Counts the frames that fit in the level's byte budget at 384 bytes per macroblock, at most 16;
// unknown levels give 16. Level 30 at 22 x 18 macroblocks gives 3110400 / 152064 = 20, capped to
// 16. Level 10 at 11 x 9 gives 152064 / 38016 = 4.
uint32_t DpbSizeForLevel(uint32_t levelIdc, uint32_t widthMbs, uint32_t heightMbs) {
    uint32_t maxDpb;
    switch (levelIdc) {
        case 10:
            maxDpb = 152064;
            break;
        case 11:
            maxDpb = 345600;
            break;
        case 12:
        case 13:
        case 20:
            maxDpb = 912384;
            break;
        case 21:
            maxDpb = 1824768;
            break;
        case 22:
        case 30:
            maxDpb = 3110400;
            break;
        case 31:
            maxDpb = 6912000;
            break;
        case 32:
            maxDpb = 7864320;
            break;
        case 40:
        case 41:
        case 42:
            maxDpb = 12582912;
            break;
        case 50:
            maxDpb = 42393600;
            break;
        case 51:
            maxDpb = 70778880;
            break;
        default:
            return 16;
    }
    const uint32_t frames = maxDpb / (widthMbs * heightMbs * 384);
    return frames > 16 ? 16 : frames;
}

uint32_t ParseSps(BitReader& br, const ParamSetLimits& limits, SpsSlot* out) {
    SpsSlot s{};
    s.profileIdc = ReadBits(br, 8);
    s.constraintFlags = ReadBits(br, 4);
    // The four constraint flags are kept, and the remaining four bits of the byte are skipped.
    ReadBits(br, 4);
    s.levelIdc = ReadBits(br, 8);
    s.id = ReadUe(br);
    if (s.id > 31) return br.error ? kErrParamSetSyntax : kErrSpsId;
    if (s.profileIdc != 66 && s.profileIdc != 77 && s.profileIdc != 100) return kErrSpsProfile;
    // Profiles that do not code the high-profile fields keep 4:2:0 and flat lists.
    s.chromaFormatIdc = 1;
    FlatLists(&s.lists);
    if (s.profileIdc == 100) {
        if (const uint32_t e = ReadHighProfileFields(br, &s)) return e;
    }
    if (const uint32_t e = ReadPocFields(br, &s)) return e;
    s.numRefFrames = ReadUe(br);
    if (s.numRefFrames > 16) return br.error ? kErrParamSetSyntax : kErrSpsRefFrames;
    // The stream's own bound of 16 is checked first, then the instance's limit.
    if (s.numRefFrames > limits.maxRefFrames) return kErrSpsRefFramesLimit;
    s.gapsAllowed = ReadBit(br);
    s.widthMbsMinus1 = ReadUe(br);
    s.heightMapUnitsMinus1 = ReadUe(br);
    s.frameMbsOnly = ReadBit(br);
    if (!s.frameMbsOnly) s.mbaff = ReadBit(br);
    if (br.error) return kErrParamSetSyntax;
    const uint64_t widthMbs = uint64_t{s.widthMbsMinus1} + 1;
    // Without frame_mbs_only, the coded height counts field map units, so the frame is twice as
    // tall. A width or height of a single macroblock (minus1 == 0) is rejected too.
    const uint64_t heightMbs = (uint64_t{s.heightMapUnitsMinus1} + 1) * (2 - s.frameMbsOnly);
    if (widthMbs > limits.maxWidthMbs || heightMbs > limits.maxHeightMbs || s.widthMbsMinus1 == 0 ||
        s.heightMapUnitsMinus1 == 0)
        return kErrSpsSize;
    s.width = static_cast<uint32_t>(widthMbs * 16);
    s.frameHeight = static_cast<uint32_t>(heightMbs * 16);
    s.direct8x8Inference = ReadBit(br);
    // Streams that allow field coding always use 8x8 direct inference.
    s.direct8x8Used = s.frameMbsOnly ? s.direct8x8Inference : 1;
    if (const uint32_t e = ReadCropping(br, &s)) return e;
    const uint32_t levelFrames = DpbSizeForLevel(s.levelIdc, static_cast<uint32_t>(widthMbs),
                                                 static_cast<uint32_t>(heightMbs));
    const uint32_t cap = 2 * limits.maxRefFrames;
    const uint32_t fromLevel = levelFrames < cap ? levelFrames : cap;
    // The level's frame count is capped at twice the instance's reference limit but never set
    // below the stream's reference frames. For example, 4 refs, level 16 frames and limit 5 give
    // min(16, 10) = 10.
    s.dpbSize = s.numRefFrames > fromLevel ? s.numRefFrames : fromLevel;
    s.changed = 1;
    *out = s;
    return 0;
}

uint32_t ParsePps(BitReader& br, const SpsSlot* spsSlots, PpsSlot* out) {
    PpsSlot p{};
    p.id = ReadUe(br);
    if (p.id > 255) return br.error ? kErrParamSetSyntax : kErrPpsId;
    p.spsId = ReadUe(br);
    // A referenced slot whose id equals kSpsEmpty is refused as missing.
    if (p.spsId > 31 || spsSlots[p.spsId].id == kSpsEmpty) return kErrPpsSpsMissing;
    p.entropyCodingMode = ReadBit(br);
    p.picOrderPresent = ReadBit(br);
    // Anything other than a single slice group is refused.
    if (ReadUe(br) != 0) return br.error ? kErrParamSetSyntax : kErrPpsSliceGroups;
    p.numRefIdxL0Minus1 = ReadUe(br);
    if (p.numRefIdxL0Minus1 > 31) return br.error ? kErrParamSetSyntax : kErrPpsRefIdxL0;
    p.numRefIdxL1Minus1 = ReadUe(br);
    if (p.numRefIdxL1Minus1 > 31) return br.error ? kErrParamSetSyntax : kErrPpsRefIdxL1;
    p.weightedPred = ReadBit(br);
    p.weightedBipredIdc = ReadBits(br, 2);
    // Weighted prediction of either kind is refused.
    if (p.weightedPred || p.weightedBipredIdc) return kErrPpsWeighted;
    p.picInitQpMinus26 = ReadSe(br);
    // 26 plus this offset must give an initial QP of 0..51.
    if (p.picInitQpMinus26 < -26 || p.picInitQpMinus26 > 25)
        return br.error ? kErrParamSetSyntax : kErrPpsInitQp;
    p.picInitQsMinus26 = ReadSe(br);
    if (p.picInitQsMinus26 < -26 || p.picInitQsMinus26 > 25)
        return br.error ? kErrParamSetSyntax : kErrPpsInitQs;
    p.chromaQpIndexOffset = ReadSe(br);
    if (p.chromaQpIndexOffset < -12 || p.chromaQpIndexOffset > 12)
        return br.error ? kErrParamSetSyntax : kErrPpsChromaQpOffset;
    p.deblockingControlPresent = ReadBit(br);
    p.constrainedIntraPred = ReadBit(br);
    p.redundantPicCntPresent = ReadBit(br);
    p.secondChromaQpIndexOffset = p.chromaQpIndexOffset;
    // The fields after redundant_pic_cnt_present appear only when more RBSP data follow. Otherwise
    // there is no 8x8 transform and no PPS matrix, and the second chroma offset equals the first.
    if (MoreRbspData(br)) {
        p.transform8x8Mode = ReadBit(br);
        p.scalingMatrixPresent = ReadBit(br);
        // Six lists are read, or eight with the 8x8 transform. In a six-list picture set the 8x8
        // lists stay absent and resolve by fallback.
        if (p.scalingMatrixPresent && !ReadScalingLists(br, 6 + 2 * p.transform8x8Mode, &p.coded))
            return kErrParamSetSyntax;
        p.secondChromaQpIndexOffset = ReadSe(br);
        if (p.secondChromaQpIndexOffset < -12 || p.secondChromaQpIndexOffset > 12)
            return br.error ? kErrParamSetSyntax : kErrPpsChromaQpOffset;
    }
    if (br.error) return kErrParamSetSyntax;
    // The lists are resolved at parse time against the SPS currently stored in the referenced
    // slot.
    ResolvePpsScalingLists(p, spsSlots[p.spsId], &p.lists);
    p.changed = 1;
    *out = p;
    return 0;
}

void ResolvePpsScalingLists(const PpsSlot& pps, const SpsSlot& sps, ScalingLists* out) {
    // Without a PPS matrix, the SPS lists apply, and these are flat when the SPS coded none. With
    // a PPS matrix, rule B falls back to the SPS lists when the SPS coded a matrix, and rule A
    // falls back to the defaults otherwise.
    if (!pps.scalingMatrixPresent) {
        *out = sps.lists;
        return;
    }
    ResolveLists(pps.coded, sps.scalingMatrixPresent ? &sps.lists : nullptr, out);
}

}  // namespace h264
