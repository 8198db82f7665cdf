// Pictures of the pool and the decoded picture buffer: picture start,
// storage with sliding-window marking, output in decoding or picture order.
#include "picture_buffer.h"

#include <initializer_list>

#include "annexb_scanner.h"
#include "decoder.h"
#include "picture_order.h"

namespace h264 {

namespace {

// Both parity bits set (1 top, 2 bottom): a frame or a complete field pair, as opposed to a single
// field.
constexpr uint32_t kUsedFrame = 3;

// The store one past the DPB slots holds a picture that leaves without entering the DPB.
// ResetPictureBuffer clears kDpbSlots + 1 stores, so this index is included, and FreeStore never
// hands it out.
FrameStore* DirectOutputStore(H264Decoder& d) {
    return &d.frameStores[kDpbSlots];
}

// Clears the in-use and reference marks on the frame and both field descriptors. TakePoolPicture
// can then reuse the pool entry once its outputState is also free.
void ReleaseDescriptors(PictureDescriptor* frame) {
    frame->inUse = 0;
    frame->usedForReference = 0;
    frame->top->inUse = frame->bottom->inUse = 0;
    frame->top->usedForReference = frame->bottom->usedForReference = 0;
}

// Value-initialising nulls the pointers and zeroes isUsed, which is what FreeStore takes as a free
// store.
void ClearStore(FrameStore* fs) {
    *fs = FrameStore{};
}

// Rebuilds the short-term and long-term lists from the DPB, in storage order.
void RefreshLists(H264Decoder& d) {
    // Bit masks decide membership per parity. Example: isReference 3 and isLongTerm 1 give 3 & ~1
    // = 2 and 3 & 1 = 1, so a pair with a long-term top and a short-term bottom goes on both
    // lists.
    d.shortTermCount = d.longTermCount = 0;
    for (uint32_t i = 0; i < d.dpbUsed; ++i) {
        FrameStore* fs = d.dpb[i];
        if (fs->isReference & ~fs->isLongTerm) d.shortTerm[d.shortTermCount++] = fs;
        if (fs->isReference & fs->isLongTerm) d.longTerm[d.longTermCount++] = fs;
    }
}

// Later entries shift down rather than being swapped in, so storage order stays decoding order.
// SlidingWindow relies on that to treat shortTerm[0] as the oldest.
void RemoveFromDpb(H264Decoder& d, uint32_t index) {
    FrameStore* fs = d.dpb[index];
    if (fs->frame) ReleaseDescriptors(fs->frame);
    if (d.unpairedField == fs) d.unpairedField = nullptr;
    ClearStore(fs);
    for (uint32_t i = index + 1; i < d.dpbUsed; ++i) d.dpb[i - 1] = d.dpb[i];
    d.dpb[--d.dpbUsed] = nullptr;
}

// Only the reference marks go; the store stays in the DPB until it is output and swept out.
void Unmark(FrameStore* fs) {
    fs->isReference = 0;
    fs->isLongTerm = 0;
    if (fs->frame) {
        fs->frame->usedForReference = 0;
        fs->frame->top->usedForReference = fs->frame->bottom->usedForReference = 0;
    }
}

// Queues a frame store's picture; one field alone leaves as a frame whose
// other lines keep what the pool frame holds.
void WriteStoreToOutput(H264Decoder& d, FrameStore* fs) {
    // With a single field (isUsed 1 = top, 2 = bottom), the frame descriptor takes that field's
    // POC so output ordering uses it.
    PictureDescriptor* frame = fs->frame;
    if (fs->isUsed != kUsedFrame) {
        const PictureDescriptor* field = fs->isUsed == 1 ? frame->top : frame->bottom;
        frame->poc = frame->framePoc = field->poc;
    }
    // Non-existing gap frames are never queued; setting them free lets the pool reuse them.
    // isOutput is still set so they are dropped once unreferenced.
    if (frame->nonExisting)
        frame->outputState = kOutputFree;
    else
        QueueOutput(d, frame);
    fs->isOutput = 1;
    d.lastOutputPoc = frame->poc;
}

// A non-reference field waiting for its partner outside the DPB.
void FlushDirectOutput(H264Decoder& d) {
    FrameStore* fs = DirectOutputStore(d);
    // Nothing to do when the direct store is empty (isUsed 0).
    if (!fs->isUsed) return;
    WriteStoreToOutput(d, fs);
    ReleaseDescriptors(fs->frame);
    if (d.unpairedField == fs) d.unpairedField = nullptr;
    ClearStore(fs);
}

void RemoveUnusedOutput(H264Decoder& d) {
    // The index only advances when nothing was removed, because removal shifts the next entry into
    // slot i.
    for (uint32_t i = 0; i < d.dpbUsed;) {
        if (d.dpb[i]->isOutput && !d.dpb[i]->isReference)
            RemoveFromDpb(d, i);
        else
            ++i;
    }
}

// The store not yet output with the smallest POC (first in storage order on
// ties); -1 when every store has been output.
int32_t FindSmallestPoc(const H264Decoder& d) {
    int32_t best = -1;
    for (uint32_t i = 0; i < d.dpbUsed; ++i) {
        const FrameStore* fs = d.dpb[i];
        if (fs->isOutput) continue;
        // The strict < keeps the earliest store in storage order on equal POCs.
        if (best < 0 || fs->poc < d.dpb[best]->poc) best = int32_t(i);
    }
    return best;
}

bool OutputSmallest(H264Decoder& d) {
    const int32_t i = FindSmallestPoc(d);
    if (i < 0) return false;
    WriteStoreToOutput(d, d.dpb[i]);
    // Reference stores stay, marked as output, until they are unmarked and swept by
    // RemoveUnusedOutput or insertion.
    if (!d.dpb[i]->isReference) RemoveFromDpb(d, uint32_t(i));
    return true;
}

// Frees reference room before the current reference picture is stored. Example: numRefFrames 4 and
// 4 long-term stores unmark 4 − 4 + 1 = 1 long-term. Then room = 4 − 3 = 1, and short-term stores
// are unmarked oldest first until fewer than 1 remain. The lists are rebuilt after each unmark so
// shortTerm[0] is the next oldest.
void SlidingWindow(H264Decoder& d) {
    const uint32_t numRef = d.activeSps.numRefFrames;
    if (d.longTermCount != 0 && numRef <= d.longTermCount) {
        const uint32_t drop = d.longTermCount - numRef + 1;
        for (uint32_t i = 0; i < drop && i < d.longTermCount; ++i) Unmark(d.longTerm[i]);
        RefreshLists(d);
    }
    const uint32_t room = numRef > d.longTermCount ? numRef - d.longTermCount : 0;
    while (d.shortTermCount > 0 && d.shortTermCount >= room) {
        Unmark(d.shortTerm[0]);
        RefreshLists(d);
    }
}

void IdrMarking(H264Decoder& d, PictureDescriptor* p) {
    // With no_output_of_prior_pics, the prior stores are discarded unseen; otherwise they are
    // output in POC order by FlushDpb.
    if (p->noOutputOfPriorPics) {
        while (d.dpbUsed) RemoveFromDpb(d, d.dpbUsed - 1);
    } else {
        FlushDpb(d);
    }
    d.unpairedField = nullptr;
    RefreshLists(d);
    d.lastOutputPoc = kNoPoc;
    if (p->longTermReferenceFlag) {
        // A frame becomes long-term on both parities (3); a field becomes long-term only on its
        // own parity bit.
        p->isLongTerm = p->structure == kFrame ? 3 : p->structure;
        p->longTermFrameIdx = 0;
        d.maxLongTermFrameIdx = 0;
    } else {
        // −1 means no long-term frame index is allowed after this IDR.
        d.maxLongTermFrameIdx = -1;
    }
}

FrameStore* FreeStore(H264Decoder& d) {
    for (int i = 0; i < kDpbSlots; ++i)
        if (!d.frameStores[i].isUsed) return &d.frameStores[i];
    return nullptr;
}

void FillStore(FrameStore* fs, PictureDescriptor* p) {
    // A frame gets bits 3; a field gets its parity bit, 1 or 2.
    const uint32_t bits = p->structure == kFrame ? kUsedFrame : p->structure;
    fs->frame = p->frame;
    fs->top = p->frame->top;
    fs->bottom = p->frame->bottom;
    fs->isUsed = bits;
    fs->isReference = p->usedForReference ? bits : 0;
    // Keeps the reference status at storage time, so pairing still matches after a sliding window
    // unmarks the first field.
    fs->isOrigReference = fs->isReference;
    fs->isLongTerm = p->isLongTerm ? bits : 0;
    fs->frameNum = p->frameNum;
    fs->longTermFrameIdx = p->longTermFrameIdx;
    fs->poc = p->poc;
    fs->isOutput = p->isOutput;
}

// The second field joins the first: the frame descriptor takes both.
void CombineFields(FrameStore* fs, PictureDescriptor* p) {
    const uint32_t bit = p->structure;
    fs->isUsed |= bit;
    if (p->usedForReference) fs->isReference |= bit, fs->isOrigReference |= bit;
    if (p->isLongTerm) fs->isLongTerm |= bit;
    PictureDescriptor* f = fs->frame;
    // The pair's POC is the smaller field POC, e.g. top 10 and bottom 11 give 10. The pair counts
    // as reference only when both fields are.
    const int32_t top = f->top->poc, bottom = f->bottom->poc;
    f->topPoc = top;
    f->bottomPoc = bottom;
    f->poc = f->framePoc = top < bottom ? top : bottom;
    f->structure = kFieldPair;
    f->usedForReference = f->top->usedForReference && f->bottom->usedForReference;
    f->incomplete = f->top->incomplete | f->bottom->incomplete;
    f->idr = f->top->idr | f->bottom->idr;
    fs->poc = f->poc;
}

bool JoinsUnpairedField(const H264Decoder& d, const PictureDescriptor* p) {
    const FrameStore* fs = d.unpairedField;
    if (!fs || p->structure == kFrame) return false;
    // The partner must have the same frame_num, hold the opposite parity only (3 − 1 = 2, 3 − 2 =
    // 1), and match in reference status.
    return fs->frameNum == p->frameNum && fs->isUsed == (3 - p->structure) &&
           (fs->isOrigReference != 0) == (p->usedForReference != 0);
}

// Passes through the direct store so output sees a FrameStore like any other, then frees the pool
// entry at once.
void OutputDirectly(H264Decoder& d, PictureDescriptor* p) {
    FrameStore* direct = DirectOutputStore(d);
    FillStore(direct, p);
    WriteStoreToOutput(d, direct);
    ReleaseDescriptors(p->frame);
    ClearStore(direct);
}

void InsertIntoDpb(H264Decoder& d, PictureDescriptor* p) {
    FrameStore* fs = FreeStore(d);
    if (!fs) {
        // More stores than the DPB holds (a stream beyond its own limits):
        // the picture leaves at once rather than holding its pool picture.
        OutputDirectly(d, p);
        return;
    }
    FillStore(fs, p);
    d.dpb[d.dpbUsed++] = fs;
    // A field stays unpaired so the next field of the opposite parity can join this store.
    d.unpairedField = p->structure == kFrame ? nullptr : fs;
    RefreshLists(d);
}

// While the DPB is full, a non-reference picture whose POC is below every waiting store leaves
// directly, since it would be output next anyway. Otherwise the smallest waiting store is output.
// The loop stops when nothing remains to output (every store is output but referenced), and
// InsertIntoDpb then falls back to direct output.
void InsertPictureOrder(H264Decoder& d, PictureDescriptor* p) {
    while (d.dpbUsed >= d.dpbSize) {
        const int32_t smallest = FindSmallestPoc(d);
        if (!p->usedForReference && (smallest < 0 || p->poc < d.dpb[smallest]->poc)) {
            OutputDirectly(d, p);
            return;
        }
        if (!OutputSmallest(d)) break;
    }
    InsertIntoDpb(d, p);
}

// Decoding-order output. A reference picture is stored, and a frame is output straight away while
// staying referenced. A non-reference frame passes through the direct store. A non-reference first
// field waits there as the unpaired field. Any field still waiting unpaired is output alone first.
void InsertImmediate(H264Decoder& d, PictureDescriptor* p) {
    if (p->usedForReference) {
        if (d.unpairedField) WriteStoreToOutput(d, d.unpairedField);
        FlushDirectOutput(d);
        InsertIntoDpb(d, p);
        if (p->structure == kFrame && d.dpbUsed) WriteStoreToOutput(d, d.dpb[d.dpbUsed - 1]);
        return;
    }
    // The direct store is left to FlushDirectOutput on the next line.
    if (d.unpairedField && d.unpairedField != DirectOutputStore(d))
        WriteStoreToOutput(d, d.unpairedField);
    FlushDirectOutput(d);
    FrameStore* direct = DirectOutputStore(d);
    FillStore(direct, p);
    if (p->structure == kFrame) {
        WriteStoreToOutput(d, direct);
        ReleaseDescriptors(p->frame);
        ClearStore(direct);
        d.unpairedField = nullptr;
    } else {
        d.unpairedField = direct;
    }
}

void InsertDecodedPicture(H264Decoder& d, PictureDescriptor* p) {
    d.lastHadMmco5 = false;
    // Kept for POC type 0 after an MMCO5: PocType0 uses lastTopPoc as prevLsb unless the last
    // picture was a bottom field.
    d.lastWasBottomField = p->structure == kBottomField;
    d.lastTopPoc = p->structure == kBottomField ? 0 : d.topPoc;
    // Removes stores left with isUsed 0; the index advances only when nothing was removed.
    for (uint32_t i = 0; i < d.dpbUsed;) {
        if (!d.dpb[i]->isUsed)
            RemoveFromDpb(d, i);
        else
            ++i;
    }
    RefreshLists(d);
    const bool secondField = JoinsUnpairedField(d, p);
    // Pairing is decided before IDR marking so an IDR second field does not flush its own first
    // field.
    if (p->idr && !secondField) IdrMarking(d, p);
    if (secondField) {
        FrameStore* fs = d.unpairedField;
        CombineFields(fs, p);
        RefreshLists(d);
        d.unpairedField = nullptr;
        const bool direct = fs == DirectOutputStore(d);
        // In picture-order mode, a completed pair in the DPB waits to be output by POC. A pair in
        // the direct store is always written and then freed.
        if (!d.pictureOrderOutput || direct) WriteStoreToOutput(d, fs);
        if (direct) {
            ReleaseDescriptors(fs->frame);
            ClearStore(fs);
        }
        return;
    }
    // The sliding window runs for a non-IDR reference picture without adaptive marking. It also
    // runs with adaptive marking when the references already reach numRefFrames.
    const bool slidingWindow = !p->idr && p->usedForReference && !p->adaptiveMarking;
    const uint32_t refs = d.shortTermCount + d.longTermCount;
    if (slidingWindow ||
        (p->adaptiveMarking && p->usedForReference && refs >= d.activeSps.numRefFrames))
        SlidingWindow(d);
    // When full, the first output non-reference store in storage order is dropped to make room.
    if (d.dpbUsed >= d.dpbSize) {
        for (uint32_t i = 0; i < d.dpbUsed; ++i) {
            if (d.dpb[i]->isOutput && !d.dpb[i]->isReference) {
                RemoveFromDpb(d, i);
                break;
            }
        }
    }
    if (d.pictureOrderOutput)
        InsertPictureOrder(d, p);
    else
        InsertImmediate(d, p);
}

// Same test as JoinsUnpairedField, but taken from the slice header before any descriptor is
// filled.
bool JoinsUnpairedFieldAt(const H264Decoder& d) {
    const FrameStore* fs = d.unpairedField;
    if (!fs) return false;
    return fs->frameNum == d.sh.frameNum && fs->isUsed == (3 - d.sh.structure) &&
           (fs->isOrigReference != 0) == (d.sh.nalRefIdc != 0);
}

// Takes a free pool picture for a frame or a first field; -1 when none.
int32_t TakePoolPicture(const H264Decoder& d, uint32_t structure) {
    // An entry is free when its frame descriptor is neither in use nor awaiting output. A frame
    // also needs it unreferenced; a field needs that parity's descriptor unused.
    for (uint32_t i = 0; i < d.poolSize; ++i) {
        const PictureDescriptor& f = d.desc[i][0];
        if (f.inUse || f.outputState != kOutputFree) continue;
        if (structure == kFrame && f.usedForReference) continue;
        if (structure != kFrame && d.desc[i][structure].inUse) continue;
        return int32_t(i);
    }
    return -1;
}

void StartPoolPicture(H264Decoder& d, PictureDescriptor* frame, uint32_t structure) {
    const SpsSlot& s = d.activeSps;
    frame->outputState = kOutputDecoding;
    frame->nonExisting = 0;
    frame->timeStampLow = d.timeStampLow;
    frame->timeStampHigh = d.timeStampHigh;
    frame->sliceType = d.sh.sliceType;
    frame->structure = structure == kFrame ? kFrame : kFieldPair;
    frame->isLongTerm = 0;
    frame->usedForReference = 0;
    for (PictureDescriptor* p : {frame, frame->top, frame->bottom}) {
        p->width = s.width;
        // Field pictures get half the frame height, e.g. 1088 gives 544. The chroma stride is half
        // the luma width.
        p->height = structure == kFrame ? s.frameHeight : s.frameHeight / 2;
        p->lumaStride = s.width;
        p->chromaStride = s.width / 2;
        p->incomplete = 0;
        p->idr = 0;
    }
    // 3 for a frame, otherwise the field's parity bit.
    frame->inUse = structure == kFrame ? 3 : structure;
}

void FillDescriptor(H264Decoder& d, PictureDescriptor* p) {
    const SliceHeader& sh = d.sh;
    const SpsSlot& s = d.activeSps;
    d.pictureStarted = 1;
    p->structure = sh.structure;
    p->topPoc = d.topPoc;
    p->bottomPoc = d.bottomPoc;
    p->framePoc = d.framePoc;
    p->poc = d.framePoc;
    p->nalUnitType = sh.nalUnitType;
    p->frameNum = sh.frameNum;
    p->picNum = int32_t(sh.frameNum);
    p->noOutputOfPriorPics = sh.noOutputOfPriorPics;
    p->longTermReferenceFlag = sh.longTermReference;
    p->adaptiveMarking = sh.adaptiveMarking;
    p->usedForReference = sh.nalRefIdc != 0;
    p->frameMbsOnly = s.frameMbsOnly;
    p->isLongTerm = 0;
    p->longTermFrameIdx = 0;
    p->longTermPicNum = 0;
    p->isOutput = 0;
    p->nonExisting = 0;
    p->incomplete = 0;
    p->idr = sh.nalUnitType == 5;
    // 1 for even frame_num, 2 for odd, and 0 when parityHintFlag is 0.
    p->parityHint = ((sh.frameNum & 1) + 1) * d.parityHintFlag;
    // 0 when the SPS is frame-only; otherwise 1 plus the slice's field flag.
    p->interlaceMode = (s.frameMbsOnly ? 0 : 1) + sh.fieldPic;
    p->picSizeInMbs = sh.picSizeInMbs;
    p->cropLeft = s.cropLeft;
    p->cropRight = s.cropRight;
    p->cropTop = s.cropTop;
    p->cropBottom = s.cropBottom;
    p->userData = d.userData.type ? &d.userData : nullptr;
    // For a field, the frame descriptor mirrors crop, user data, frame_num and POC, so a lone
    // field output as a frame carries them.
    if (p != p->frame) {
        p->frame->cropLeft = s.cropLeft;
        p->frame->cropRight = s.cropRight;
        p->frame->cropTop = s.cropTop;
        p->frame->cropBottom = s.cropBottom;
        p->frame->parityHint = p->parityHint;
        p->frame->userData = p->userData;
        p->frame->frameNum = sh.frameNum;
        p->frame->idr |= p->idr;
        p->frame->poc = p->frame->framePoc = p->poc;
    }
    d.curPic = p;
}

// Non-existing frames for a gap in frame_num.
void FillFrameNumGap(H264Decoder& d) {
    // Saves the slice header fields it overwrites and poses as a non-IDR reference frame with zero
    // delta POCs. Each missing frame_num goes through the normal marking path. Example:
    // maxFrameNum 16, previous 14, current 2 gives 15, 0, 1. Filling stops early if the pool runs
    // out, and the header is restored afterwards.
    const uint32_t maxFrameNum = d.activeSps.maxFrameNum;
    const uint32_t frameNum = d.sh.frameNum;
    const int32_t saved[2] = {d.sh.deltaPoc[0], d.sh.deltaPoc[1]};
    const uint32_t savedRefIdc = d.sh.nalRefIdc, savedType = d.sh.nalUnitType;
    const uint32_t savedStructure = d.sh.structure;
    d.sh.deltaPoc[0] = d.sh.deltaPoc[1] = 0;
    d.sh.nalRefIdc = 1;
    d.sh.nalUnitType = 1;
    d.sh.structure = kFrame;
    uint32_t unused = (d.prevRefFrameNum + 1) % maxFrameNum;
    while (unused != frameNum) {
        const int32_t index = TakePoolPicture(d, kFrame);
        if (index < 0) break;
        PictureDescriptor* f = &d.desc[index][0];
        StartPoolPicture(d, f, kFrame);
        d.sh.frameNum = unused;
        // With POC type 0, the gap frames keep the framePoc left by the previous DecodePoc call.
        if (d.activeSps.pocType != 0) DecodePoc(d);
        FillDescriptor(d, f);
        f->outputState = kOutputFree;
        f->nonExisting = 1;
        f->isOutput = 1;
        f->adaptiveMarking = 0;
        InsertDecodedPicture(d, f);
        d.curPic = nullptr;
        d.prevRefFrameNum = unused;
        unused = (unused + 1) % maxFrameNum;
    }
    d.sh.frameNum = frameNum;
    d.sh.deltaPoc[0] = saved[0];
    d.sh.deltaPoc[1] = saved[1];
    d.sh.nalRefIdc = savedRefIdc;
    d.sh.nalUnitType = savedType;
    d.sh.structure = savedStructure;
}

// Applies the frame_num gap rule; false when the picture cannot start.
bool CheckFrameNumGap(H264Decoder& d) {
    // An IDR always starts. Otherwise the same frame_num (second field or a following picture) or
    // previous + 1 passes. After an MMCO5 the previous value is taken as 0.
    if (d.sh.nalUnitType == 5) return true;
    const uint32_t maxFrameNum = d.activeSps.maxFrameNum;
    const uint32_t prev = d.lastHadMmco5 ? 0 : d.prevRefFrameNum;
    const uint32_t expected = (prev + 1) % maxFrameNum;
    if (d.sh.frameNum == prev || d.sh.frameNum == expected) return true;
    // Without gaps allowed, the picture starts only when frame_num is numerically above the
    // expected value. Example: expected 4 with frame_num 6 starts without filling; frame_num 1 is
    // refused.
    if (!d.activeSps.gapsAllowed) return d.sh.frameNum > expected;
    FillFrameNumGap(d);
    return true;
}

}  // namespace

// Each descriptor triple is linked to its own frame, top and bottom entries, with structure set to
// the index 0, 1 or 2. The store loop covers the direct-output store too.
void ResetPictureBuffer(H264Decoder& d) {
    for (uint32_t i = 0; i < uint32_t(kMaxPool); ++i) {
        for (uint32_t k = 0; k < 3; ++k) {
            PictureDescriptor& p = d.desc[i][k];
            p = PictureDescriptor{};
            p.frame = &d.desc[i][0];
            p.top = &d.desc[i][1];
            p.bottom = &d.desc[i][2];
            p.outputState = kOutputFree;
            p.poolIndex = i;
            p.structure = k;
        }
    }
    for (int i = 0; i <= kDpbSlots; ++i) ClearStore(&d.frameStores[i]);
    for (FrameStore*& fs : d.dpb) fs = nullptr;
    d.dpbUsed = d.shortTermCount = d.longTermCount = 0;
    d.unpairedField = nullptr;
    d.maxLongTermFrameIdx = -1;
    d.lastOutputPoc = kNoPoc;
    d.prevPocMsb = d.prevPocLsb = 0;
    d.prevRefFrameNum = d.prevFrameNum = 0;
    d.prevFrameNumOffset = d.frameNumOffset = 0;
    d.lastHadMmco5 = d.lastWasBottomField = false;
    d.curPic = nullptr;
    d.refListSize[0] = d.refListSize[1] = 0;
}

void FinishCurrentPicture(H264Decoder& d) {
    PictureDescriptor* p = d.curPic;
    if (!p) return;
    // A picture whose decoded macroblock count differs from picSizeInMbs is flagged incomplete on
    // both itself and its frame.
    if (d.mbCounter != p->picSizeInMbs) {
        p->incomplete = 1;
        p->frame->incomplete = 1;
    }
    // curPic is cleared before insertion so a re-entrant finish cannot insert the same picture
    // twice.
    d.curPic = nullptr;
    d.mbCounter = 0;
    InsertDecodedPicture(d, p);
}

int32_t InitPicture(H264Decoder& d) {
    // The previous picture is stored first so the gap check and pairing see the DPB with it.
    // prevRefFrameNum changes only after the gap fill, which counts from the old value.
    FinishCurrentPicture(d);
    if (!CheckFrameNumGap(d)) return -1;
    if (d.sh.nalRefIdc != 0) d.prevRefFrameNum = d.sh.frameNum;
    DecodePoc(d);
    const uint32_t structure = d.sh.structure;
    PictureDescriptor* p = nullptr;
    // A second field reuses the pool entry of its first field rather than taking a new one.
    if (structure != kFrame && JoinsUnpairedFieldAt(d)) {
        PictureDescriptor* first = d.unpairedField->frame;
        p = structure == kTopField ? first->top : first->bottom;
        p->frame->inUse |= structure;
    } else {
        const int32_t index = TakePoolPicture(d, structure);
        if (index < 0) return -1;
        PictureDescriptor* frame = &d.desc[index][0];
        StartPoolPicture(d, frame, structure);
        p = structure == kFrame ? frame : &d.desc[index][structure];
    }
    p->inUse = structure == kFrame ? 3 : structure;
    FillDescriptor(d, p);
    return 0;
}

void FlushDpb(H264Decoder& d) {
    // Everything is unmarked first so every store can leave after output. The direct field goes
    // out first, then the rest in increasing POC order, then any leftovers are cleared.
    for (uint32_t i = 0; i < d.dpbUsed; ++i) Unmark(d.dpb[i]);
    RefreshLists(d);
    FlushDirectOutput(d);
    RemoveUnusedOutput(d);
    while (OutputSmallest(d)) {
    }
    while (d.dpbUsed) RemoveFromDpb(d, d.dpbUsed - 1);
    d.unpairedField = nullptr;
    d.lastOutputPoc = kNoPoc;
}

// Only short-term frames with both fields referenced enter list 0. A frame_num above the current
// one wraps: with maxFrameNum 16 and current 2, stored 15 gives −1 and stored 1 gives 1. The list
// is sorted descending, so 1 comes before −1. Entries past the size repeat the first; list 1 holds
// only the first. A P or B slice with no usable reference gets −1.
int32_t BuildReferenceLists(H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    d.refListSize[0] = d.refListSize[1] = 0;
    if (sh.sliceType == kSliceI) return 0;
    const int32_t maxFrameNum = int32_t(d.activeSps.maxFrameNum);
    uint32_t n = 0;
    PictureDescriptor* list[kDpbSlots];
    for (uint32_t i = 0; i < d.shortTermCount; ++i) {
        FrameStore* fs = d.shortTerm[i];
        if (fs->isUsed != kUsedFrame || fs->isReference != kUsedFrame) continue;
        fs->frameNumWrap = int32_t(fs->frameNum) > int32_t(sh.frameNum)
                               ? int32_t(fs->frameNum) - maxFrameNum
                               : int32_t(fs->frameNum);
        fs->frame->picNum = fs->frameNumWrap;
        list[n++] = fs->frame;
    }
    for (uint32_t i = 1; i < n; ++i)  // PicNum descending
        for (uint32_t j = i; j > 0 && list[j - 1]->picNum < list[j]->picNum; --j) {
            PictureDescriptor* t = list[j];
            list[j] = list[j - 1];
            list[j - 1] = t;
        }
    const uint32_t size = n < sh.numRefIdxL0Minus1 + 1 ? n : sh.numRefIdxL0Minus1 + 1;
    if (size == 0) return -1;
    for (uint32_t i = 0; i < 33; ++i) {
        d.refList[0][i] = i < size ? list[i] : list[0];
        d.refList[1][i] = list[0];
    }
    d.refListSize[0] = size;
    return 0;
}

}  // namespace h264
