// Reference marking: the sliding window and the memory management control
// operations of a stored picture.
#include <cstring>

#include "decoder.h"
#include "dpb_internal.h"

namespace h264 {

namespace {

constexpr uint32_t kBoth = 3;

// Picture numbers of the DPB's references relative to picture p.
struct Numbering {
    // Signed, so that frame numbers above the current one can wrap below zero.
    int32_t maxFrameNum;
    uint32_t frameNum;
    uint32_t structure;  // of p: 0 frame, 1 top, 2 bottom

    // Example: maxFrameNum 16 and current frame_num 2; a store with frame_num 14 gets -2.
    int32_t FrameNumWrap(const FrameStore* fs) const {
        return fs->frameNum > frameNum ? int32_t(fs->frameNum) - maxFrameNum
                                       : int32_t(fs->frameNum);
    }
    int32_t CurrPicNum() const {
        return structure == kFrame ? int32_t(frameNum) : 2 * int32_t(frameNum) + 1;
    }
    // PicNum (or LongTermPicNum from `base`) of field `bit` of a store.
    int32_t FieldNum(int32_t base, uint32_t bit) const {
        // The field of the current parity gets +1. With base 3 it is 7, and the opposite field is
        // 6.
        return 2 * base + (bit == structure ? 1 : 0);
    }
};

// The store and field bits of the short-term picture picNumX.
bool FindShortTerm(H264Decoder& d, const Numbering& n, int32_t picNum, FrameStore** out,
                   uint32_t* bits) {
    // In frame decoding only stores with both fields short-term match; in field decoding each
    // short-term field is matched on its own PicNum.
    for (uint32_t i = 0; i < d.shortTermCount; ++i) {
        FrameStore* fs = d.shortTerm[i];
        const uint32_t st = fs->isReference & ~fs->isLongTerm;
        if (n.structure == kFrame) {
            if (st == kBoth && n.FrameNumWrap(fs) == picNum) return *out = fs, *bits = kBoth, true;
            continue;
        }
        for (uint32_t bit = 1; bit <= 2; ++bit)
            if ((st & bit) && n.FieldNum(n.FrameNumWrap(fs), bit) == picNum)
                return *out = fs, *bits = bit, true;
    }
    return false;
}

bool FindLongTerm(H264Decoder& d, const Numbering& n, int32_t longTermPicNum, FrameStore** out,
                  uint32_t* bits) {
    for (uint32_t i = 0; i < d.longTermCount; ++i) {
        FrameStore* fs = d.longTerm[i];
        const uint32_t lt = fs->isReference & fs->isLongTerm;
        // In frame decoding, LongTermPicNum is long_term_frame_idx itself.
        const int32_t idx = int32_t(fs->longTermFrameIdx);
        if (n.structure == kFrame) {
            if (lt == kBoth && idx == longTermPicNum) return *out = fs, *bits = kBoth, true;
            continue;
        }
        for (uint32_t bit = 1; bit <= 2; ++bit)
            if ((lt & bit) && n.FieldNum(idx, bit) == longTermPicNum)
                return *out = fs, *bits = bit, true;
    }
    return false;
}

// Frees long_term_frame_idx for a new holder, except in the store `keep`
// (the other field of the same frame).
void ReleaseLongTermIndex(H264Decoder& d, uint32_t idx, const FrameStore* keep) {
    // `keep` lets the second field of a pair take the index its first field already holds.
    for (uint32_t i = 0; i < d.longTermCount; ++i) {
        FrameStore* fs = d.longTerm[i];
        if (fs != keep && fs->longTermFrameIdx == idx) UnmarkFields(fs, fs->isLongTerm);
    }
    RefreshLists(d);
}

void MarkLongTerm(FrameStore* fs, uint32_t bits, uint32_t idx) {
    // Bits are OR'd, so the fields of one store build up the long-term marking together.
    fs->isLongTerm |= bits;
    fs->longTermFrameIdx = idx;
}

void SetMaxLongTermIndex(H264Decoder& d, uint32_t plus1) {
    // plus1 = 0 gives -1, which unmarks every long-term store. RefreshLists runs after this in
    // RunMarkingCommands.
    d.maxLongTermFrameIdx = int32_t(plus1) - 1;
    for (uint32_t i = 0; i < d.longTermCount; ++i) {
        FrameStore* fs = d.longTerm[i];
        if (int32_t(fs->longTermFrameIdx) > d.maxLongTermFrameIdx) UnmarkFields(fs, fs->isLongTerm);
    }
}

// Operation 6: the current picture becomes long-term.
void MarkCurrentLongTerm(H264Decoder& d, PictureDescriptor* p, uint32_t idx) {
    // The unpaired field with the current frame_num is the current field's first field, so its
    // index is kept.
    const FrameStore* partner =
        p->structure != kFrame && d.unpairedField && d.unpairedField->frameNum == p->frameNum
            ? d.unpairedField
            : nullptr;
    ReleaseLongTermIndex(d, idx, partner);
    p->isLongTerm = p->structure == kFrame ? kBoth : p->structure;
    p->longTermFrameIdx = idx;
}

}  // namespace

void SlidingWindow(H264Decoder& d) {
    const uint32_t numRef = d.activeSps.numRefFrames;
    // When long-term pictures fill all num_ref_frames slots, the first ones are dropped: with 4
    // slots and 4 long-term pictures, one is dropped.
    if (d.longTermCount != 0 && numRef <= d.longTermCount) {
        const uint32_t drop = d.longTermCount - numRef + 1;
        for (uint32_t i = 0; i < drop && i < d.longTermCount; ++i) Unmark(d.longTerm[i]);
        RefreshLists(d);
    }
    const uint32_t room = numRef > d.longTermCount ? numRef - d.longTermCount : 0;
    // Leaves room for the current picture: 4 slots and 1 long-term give room 3, so 3 short-term
    // pictures shrink to 2. Each pass relies on Unmark plus RefreshLists taking shortTerm[0] out
    // of the list.
    while (d.shortTermCount > 0 && d.shortTermCount >= room) {
        Unmark(d.shortTerm[0]);
        RefreshLists(d);
    }
}

// Returns true when an operation 5 ran.
bool RunMarkingCommands(H264Decoder& d, PictureDescriptor* p) {
    const Numbering n{int32_t(d.activeSps.maxFrameNum), p->frameNum, p->structure};
    bool mmco5 = false;
    for (uint32_t i = 0; i < d.picMarkingCount && i < uint32_t(kMaxCommands); ++i) {
        const MarkingCommand& c = d.picMarking[i];
        FrameStore* fs = nullptr;
        uint32_t bits = 0;
        // picNumX = CurrPicNum - (difference + 1). Example: frame_num 10 with difference_minus1 2
        // gives 7 for a frame; for a field CurrPicNum is 21, which gives 18.
        const int32_t picNumX = n.CurrPicNum() - int32_t(c.differenceOfPicNumsMinus1 + 1);
        switch (c.operation) {
            case 1:
                if (FindShortTerm(d, n, picNumX, &fs, &bits)) UnmarkFields(fs, bits);
                break;
            case 2:
                if (FindLongTerm(d, n, int32_t(c.longTermPicNum), &fs, &bits))
                    UnmarkFields(fs, bits);
                break;
            case 3:
                if (FindShortTerm(d, n, picNumX, &fs, &bits)) {
                    ReleaseLongTermIndex(d, c.longTermFrameIdx, fs);
                    // When the other field of the store is long-term under a different index, that
                    // field is unmarked before the new index is set.
                    if ((fs->isLongTerm & fs->isReference) &&
                        fs->longTermFrameIdx != c.longTermFrameIdx)
                        UnmarkFields(fs, fs->isLongTerm);  // the other field held another index
                    MarkLongTerm(fs, bits, c.longTermFrameIdx);
                }
                break;
            case 4:
                SetMaxLongTermIndex(d, c.maxLongTermFrameIdxPlus1);
                break;
            case 5:
                for (uint32_t k = 0; k < d.dpbUsed; ++k) Unmark(d.dpb[k]);
                d.maxLongTermFrameIdx = -1;
                mmco5 = true;
                break;
            case 6:
                MarkCurrentLongTerm(d, p, c.longTermFrameIdx);
                break;
            default:
                break;
        }
        // The lists are rebuilt after every operation, so the next lookup sees its effect.
        RefreshLists(d);
    }
    return mmco5;
}

void KeepMarkingOfPicture(H264Decoder& d) {
    // Non-reference and IDR pictures leave the kept commands unchanged.
    if (d.sh.nalRefIdc == 0 || d.sh.nalUnitType == 5) return;
    std::memcpy(d.picMarking, d.sh.marking, sizeof(d.picMarking));
    // Without adaptive marking the count is 0, so only the sliding window applies.
    d.picMarkingCount = d.sh.adaptiveMarking ? d.sh.markingCount : 0;
}

}  // namespace h264
