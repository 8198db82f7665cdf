// Slice header, parameter-set activation, new-picture detection and the
// dequantisation tables of a slice.
#include <cstring>

#include "decoder.h"
#include "error_codes.h"
#include "slice_header_parse.h"

namespace h264 {

namespace {

// slice_type 5..9 repeat 0..4. SP (3, 8) decodes as P and SI (4, 9) as I; for example, 7 gives I.
constexpr uint8_t kSliceTypeMap[10] = {kSliceP, kSliceB, kSliceI, kSliceP, kSliceI,
                                       kSliceP, kSliceB, kSliceI, kSliceP, kSliceI};

// Copies the referenced sets into the active copies when they changed; the
// PPS scaling lists are resolved against the SPS in force at this moment.
void Activate(H264Decoder& d, PpsSlot& pps, SpsSlot& sps) {
    // A set counts as changed when it was updated, when nothing is active yet, or when the slice
    // refers to a different id. The PPS is copied before the SPS, and the lists are resolved after
    // both.
    const bool ppsChanged = pps.changed || !d.activeValid || d.activePps.id != pps.id;
    const bool spsChanged = sps.changed || !d.activeValid || d.activeSps.id != sps.id;
    if (ppsChanged) {
        d.activePps = pps;
        pps.changed = 0;
    }
    if (spsChanged) {
        d.activeLumaWidth = int32_t(sps.width);
        d.activeSps = sps;
        d.dpbSize = sps.dpbSize;
        sps.changed = 0;
        // No real idr_pic_id equals -1, so after an SPS change the next IDR slice always starts a
        // new picture in HeaderStartsNewPicture.
        d.prev.idrPicId = -1;
    }
    if (ppsChanged || spsChanged) {
        ResolvePpsScalingLists(d.activePps, d.activeSps, &d.activePps.lists);
        // The tables are rebuilt when either set changes, because the PPS lists may fall back on
        // the SPS's lists.
        ComputeDequantTables(d.activePps.lists, &d.dq);
    }
    d.activeValid = true;
}

// Reads list 0 commands until idc 3 or a bit error. Forcing the last slot to 3 ends a list that
// filled all kMaxCommands slots. An idc above 3 reads no argument.
void ReadReordering(BitReader& br, SliceHeader& sh) {
    sh.reorderFlagL0 = ReadBit(br);
    if (!sh.reorderFlagL0) return;
    for (int i = 0; i < kMaxCommands; ++i) {
        ReorderCommand& c = sh.reorder[i];
        c.idc = ReadUe(br);
        if (c.idc == 0 || c.idc == 1)
            c.absDiffPicNumMinus1 = ReadUe(br);
        else if (c.idc == 2)
            c.longTermPicNum = ReadUe(br);
        if (c.idc == 3 || br.error) break;
    }
    sh.reorder[kMaxCommands - 1].idc = 3;
}

// An IDR picture has only the two flags. Otherwise markingCount counts the commands before
// operation 0; for example, operations 1, 5, 0 give 2, and 5 reads no argument.
void ReadMarking(BitReader& br, SliceHeader& sh) {
    sh.adaptiveMarking = 0;
    if (sh.nalUnitType == 5) {
        sh.noOutputOfPriorPics = ReadBit(br);
        sh.longTermReference = ReadBit(br);
        return;
    }
    sh.adaptiveMarking = ReadBit(br);
    if (!sh.adaptiveMarking) return;
    for (int i = 0; i < kMaxCommands; ++i) {
        MarkingCommand& c = sh.marking[i];
        c.operation = ReadUe(br);
        if (c.operation == 0 || br.error) break;
        if (c.operation == 1 || c.operation == 3) c.differenceOfPicNumsMinus1 = ReadUe(br);
        if (c.operation == 2) c.longTermPicNum = ReadUe(br);
        if (c.operation == 3 || c.operation == 6) c.longTermFrameIdx = ReadUe(br);
        if (c.operation == 4) c.maxLongTermFrameIdxPlus1 = ReadUe(br);
        sh.markingCount = uint32_t(i + 1);
    }
}

uint32_t ReadPictureId(H264Decoder& d) {
    BitReader& br = d.scan.br;
    SliceHeader& sh = d.sh;
    const SpsSlot& sps = d.activeSps;
    sh.prevFrameNum = sh.frameNum;
    // frame_num takes log2_max_frame_num bits, and an IDR's must be 0. prevFrameNum keeps the
    // previous slice's value except at an IDR.
    sh.frameNum = ReadBits(br, sps.log2MaxFrameNumMinus4 + 4);
    if (sh.nalUnitType == 5) {
        sh.prevFrameNum = sh.frameNum;
        if (sh.frameNum != 0) return kErrIdrFrameNum;
    }
    sh.fieldPic = sh.bottomField = 0;
    if (!sps.frameMbsOnly) {
        sh.fieldPic = ReadBit(br);
        if (sh.fieldPic) sh.bottomField = ReadBit(br);
    }
    // MBAFF is refused only after the field flags are read.
    if (sps.mbaff) return kErrMbaff;
    sh.structure = sh.fieldPic + sh.bottomField;
    sh.picWidthInMbs = sps.widthMbsMinus1 + 1;
    // A frame of a stream that allows fields holds two map-unit rows per macroblock row. For
    // example, frameMbsOnly 0 with fieldPic 0 doubles the map-unit rows, while a field or a
    // frames-only stream keeps them.
    sh.picHeightInMbs = (sps.heightMapUnitsMinus1 + 1) * (2 - (sps.frameMbsOnly | sh.fieldPic));
    sh.picSizeInMbs = sh.picWidthInMbs * sh.picHeightInMbs;
    sh.transform8x8Mode = d.activePps.transform8x8Mode;
    // A non-IDR slice gets a value outside the 16-bit idr_pic_id range, so no IDR id ever matches
    // it.
    sh.idrPicId = sh.nalUnitType == 5 ? ReadUe(br) : 0x10000;
    sh.pocLsb = 0;
    sh.deltaPocBottom = sh.deltaPoc[0] = sh.deltaPoc[1] = 0;
    // delta_pic_order_cnt_bottom exists only in frame pictures.
    const bool bottomPresent = d.activePps.picOrderPresent && !sh.fieldPic;
    if (sps.pocType == 0) {
        sh.pocLsb = ReadBits(br, sps.log2MaxPocLsbMinus4 + 4);
        if (bottomPresent) sh.deltaPocBottom = ReadSe(br);
    } else if (sps.pocType == 1 && !sps.deltaPicOrderAlwaysZero) {
        sh.deltaPoc[0] = ReadSe(br);
        if (bottomPresent) sh.deltaPoc[1] = ReadSe(br);
    }
    return 0;
}

uint32_t ReadSliceTail(H264Decoder& d) {
    BitReader& br = d.scan.br;
    SliceHeader& sh = d.sh;
    const PpsSlot& pps = d.activePps;
    // Redundant slices are refused rather than decoded.
    if (pps.redundantPicCntPresent && ReadUe(br) != 0) return kErrRedundantPicture;
    sh.numRefIdxOverride = 0;
    sh.numRefIdxL0Minus1 = pps.numRefIdxL0Minus1;
    sh.numRefIdxL1Minus1 = pps.numRefIdxL1Minus1;
    sh.reorderFlagL0 = 0;
    if (sh.sliceType == kSliceP) {
        sh.numRefIdxOverride = ReadBit(br);
        if (sh.numRefIdxOverride) {
            sh.numRefIdxL0Minus1 = ReadUe(br);
            // 31 is the largest num_ref_idx_l0_active_minus1 allowed, which is 32 references for
            // fields.
            if (sh.numRefIdxL0Minus1 > 31) return kErrSliceRefIdx;
        }
        ReadReordering(br, sh);
    }
    // Non-reference pictures carry no marking: a flag left from an earlier
    // slice must not make them run adaptive marking.
    sh.adaptiveMarking = 0;
    if (sh.nalRefIdc != 0) ReadMarking(br, sh);
    sh.cabacInitIdc = 0;
    if (pps.entropyCodingMode && sh.sliceType == kSliceP) {
        sh.cabacInitIdc = ReadUe(br);
        // A bit error is told apart from a value out of range.
        if (sh.cabacInitIdc > 2) return br.error ? kErrSliceSyntax : kErrCabacInitIdc;
    }
    sh.sliceQpDelta = ReadSe(br);
    if (br.error) return kErrSliceSyntax;
    const int32_t qp = 26 + pps.picInitQpMinus26 + sh.sliceQpDelta;
    // The same sum becomes the running QP in SetupSliceDecoding.
    if (qp < 0 || qp > 51) return kErrSliceQp;
    sh.disableDeblockingIdc = 0;
    sh.sliceAlphaC0OffsetDiv2 = sh.sliceBetaOffsetDiv2 = 0;
    if (pps.deblockingControlPresent) {
        sh.disableDeblockingIdc = ReadUe(br);
        if (sh.disableDeblockingIdc > 2) return kErrSliceSyntax;
        // Offsets exist unless filtering is off, and each must lie in -6..6.
        if (sh.disableDeblockingIdc != 1) {
            sh.sliceAlphaC0OffsetDiv2 = ReadSe(br);
            sh.sliceBetaOffsetDiv2 = ReadSe(br);
            if (sh.sliceAlphaC0OffsetDiv2 < -6 || sh.sliceAlphaC0OffsetDiv2 > 6 ||
                sh.sliceBetaOffsetDiv2 < -6 || sh.sliceBetaOffsetDiv2 > 6)
                return kErrDeblockOffsets;
        }
    }
    // Catches bit errors in the reads above that were not checked one by one.
    return br.error ? uint32_t(kErrSliceSyntax) : 0u;
}

}  // namespace

uint32_t ParseSliceHeader(H264Decoder& d) {
    BitReader& br = d.scan.br;
    SliceHeader& sh = d.sh;
    // The previous slice's marking commands are kept before ReadMarking overwrites them.
    // markingCount is zeroed so a slice without marking has none.
    std::memcpy(sh.savedMarking, sh.marking, sizeof(sh.marking));
    sh.savedMarkingCount = sh.markingCount;
    sh.markingCount = 0;
    sh.firstMbInSlice = ReadUe(br);
    const uint32_t type = ReadUe(br);
    if (type > 9) return br.error ? kErrSliceSyntax : kErrSliceType;
    sh.sliceType = kSliceTypeMap[type];
    if (sh.sliceType == kSliceB) return kErrBSlice;
    const uint32_t ppsId = ReadUe(br);
    // A slot counts only when its stored id matches its index.
    if (ppsId >= kPpsSlots || d.ppsSlots[ppsId].id != ppsId) return kErrSlicePps;
    PpsSlot& pps = d.ppsSlots[ppsId];
    if (pps.spsId >= kSpsSlots || d.spsSlots[pps.spsId].id != pps.spsId) return kErrPpsSpsMissing;
    sh.ppsId = ppsId;
    // Activation comes before ReadPictureId, which reads fields of the active SPS and PPS. It
    // stays in force even if the rest of the header fails.
    Activate(d, pps, d.spsSlots[pps.spsId]);
    if (const uint32_t e = ReadPictureId(d)) return e;
    return ReadSliceTail(d);
}

bool HeaderStartsNewPicture(const H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    const PreviousSlice& p = d.prev;
    if (sh.ppsId != p.ppsId || sh.frameNum != p.frameNum || sh.fieldPic != p.fieldPic) return true;
    if (sh.fieldPic && sh.bottomField != p.bottomField) return true;
    // Differing nal_ref_idc starts a picture only when exactly one is 0. POC type 2 has no POC
    // fields to compare.
    if (sh.nalRefIdc != p.nalRefIdc && (sh.nalRefIdc == 0 || p.nalRefIdc == 0)) return true;
    if (sh.nalUnitType != p.nalUnitType) return true;
    if (sh.nalUnitType == 5 && p.nalUnitType == 5 && int32_t(sh.idrPicId) != p.idrPicId)
        return true;
    if (d.activeSps.pocType == 0 &&
        (sh.pocLsb != p.pocLsb || sh.deltaPocBottom != p.deltaPocBottom))
        return true;
    if (d.activeSps.pocType == 1 &&
        (sh.deltaPoc[0] != p.deltaPoc[0] || sh.deltaPoc[1] != p.deltaPoc[1]))
        return true;
    return false;
}

bool IsNewPicture(const H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    if (HeaderStartsNewPicture(d)) return true;
    // Headers may be identical across two pictures; a slice at macroblock 0 when every macroblock
    // is already counted starts the next one.
    return sh.firstMbInSlice == 0 && d.mbCounter == sh.picSizeInMbs;
}

void ComputeDequantTables(const ScalingLists& lists, DequantTables* out) {
    static constexpr uint8_t kNorm4x4[6][3] = {{10, 16, 13}, {11, 18, 14}, {13, 20, 16},
                                               {14, 23, 18}, {16, 25, 20}, {18, 29, 23}};
    static constexpr uint8_t kNorm8x8[6][6] = {{20, 18, 32, 19, 25, 24}, {22, 19, 35, 21, 28, 26},
                                               {26, 23, 42, 24, 33, 31}, {28, 25, 45, 26, 35, 33},
                                               {32, 28, 51, 30, 40, 38}, {36, 32, 58, 34, 46, 43}};
    for (int m = 0; m < 6; ++m) {
        for (int pos = 0; pos < 16; ++pos) {
            const int i = pos >> 2, j = pos & 3;
            // Class by position: both coordinates even uses column 0, both odd uses column 1, any
            // other uses column 2. For example, pos 5 (1,1) with m 0 and a flat weight of 16 gives
            // 16*16 = 256.
            const int cls = (i % 2 == 0 && j % 2 == 0) ? 0 : ((i % 2 == 1 && j % 2 == 1) ? 1 : 2);
            for (int l = 0; l < 6; ++l)
                out->levelScale4x4[l][m][pos] = uint16_t(lists.list4x4[l][pos] * kNorm4x4[m][cls]);
        }
        for (int pos = 0; pos < 64; ++pos) {
            const int i = pos >> 3, j = pos & 7;
            int cls;
            // Six 8x8 classes by the coordinates modulo 4 and 2. For example, pos 18 (2,2) is
            // class 2, which gives weight*32 at m 0.
            if (i % 4 == 0 && j % 4 == 0)
                cls = 0;
            else if (i % 2 == 1 && j % 2 == 1)
                cls = 1;
            else if (i % 4 == 2 && j % 4 == 2)
                cls = 2;
            else if ((i % 4 == 0 && j % 2 == 1) || (i % 2 == 1 && j % 4 == 0))
                cls = 3;
            else if ((i % 4 == 0 && j % 4 == 2) || (i % 4 == 2 && j % 4 == 0))
                cls = 4;
            else
                cls = 5;
            for (int l = 0; l < 2; ++l)
                out->levelScale8x8[l][m][pos] = uint16_t(lists.list8x8[l][pos] * kNorm8x8[m][cls]);
        }
    }
}

}  // namespace h264
