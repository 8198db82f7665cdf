// The decoded picture buffer: storage with sliding-window and IDR marking,
// field pairing, output in decoding or picture order, and flushing.
#include <initializer_list>

#include "decoder.h"
#include "dpb_internal.h"
#include "output_ring.h"
#include "picture_buffer.h"
#include "slice_workers.h"

namespace h264 {

namespace {

// Both field bits together: 1 is top and 2 is bottom.
constexpr uint32_t kUsedFrame = 3;

// The store after the DPB stores. It never enters dpb[] and holds a picture that leaves without
// being stored.
FrameStore* DirectOutputStore(H264Decoder& d) {
    return &d.frameStores[kDpbSlots];
}

// Frees the pool picture's frame and both field descriptors at once.
void ReleaseDescriptors(PictureDescriptor* frame) {
    frame->inUse = 0;
    frame->usedForReference = 0;
    frame->top->inUse = frame->bottom->inUse = 0;
    frame->top->usedForReference = frame->bottom->usedForReference = 0;
}

void ClearStore(FrameStore* fs) {
    *fs = FrameStore{};
}

void RemoveFromDpb(H264Decoder& d, uint32_t index) {
    FrameStore* fs = d.dpb[index];
    if (fs->frame) ReleaseDescriptors(fs->frame);
    if (d.unpairedField == fs) d.unpairedField = nullptr;
    ClearStore(fs);
    // Later entries shift down, which keeps storage order for RefreshLists and for the tie-break
    // in FindSmallestPoc. Callers looping by index must not advance after a removal.
    for (uint32_t i = index + 1; i < d.dpbUsed; ++i) d.dpb[i - 1] = d.dpb[i];
    d.dpb[--d.dpbUsed] = nullptr;
}

// Queues a frame store's picture; one field alone leaves as a frame whose
// other lines keep what the pool frame holds.
void WriteStoreToOutput(H264Decoder& d, FrameStore* fs) {
    PictureDescriptor* frame = fs->frame;
    // A lone field gives its own POC to the frame: isUsed 1 takes the top field, 2 the bottom.
    if (fs->isUsed != kUsedFrame) {
        const PictureDescriptor* field = fs->isUsed == 1 ? frame->top : frame->bottom;
        frame->poc = frame->framePoc = field->poc;
    }
    // Non-existing pictures are freed instead of queued, but they still count as output and still
    // set lastOutputPoc.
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
    if (!fs->isUsed) return;
    WriteStoreToOutput(d, fs);
    ReleaseDescriptors(fs->frame);
    if (d.unpairedField == fs) d.unpairedField = nullptr;
    ClearStore(fs);
}

void RemoveUnusedOutput(H264Decoder& d) {
    // The index stays put after a removal, because the next store has moved into it.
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
        // Strict less-than keeps the earlier store on ties. Pending POCs 4, 2, 2 give index 1.
        if (best < 0 || fs->poc < d.dpb[best]->poc) best = int32_t(i);
    }
    return best;
}

bool OutputSmallest(H264Decoder& d) {
    const int32_t i = FindSmallestPoc(d);
    if (i < 0) return false;
    WriteStoreToOutput(d, d.dpb[i]);
    // A reference store stays in the DPB, marked as output, until it is unmarked.
    if (!d.dpb[i]->isReference) RemoveFromDpb(d, uint32_t(i));
    return true;
}

void IdrMarking(H264Decoder& d, PictureDescriptor* p) {
    // no_output_of_prior_pics drops every store unseen. Otherwise, all of them are output by POC
    // first.
    if (p->noOutputOfPriorPics) {
        while (d.dpbUsed) RemoveFromDpb(d, d.dpbUsed - 1);
    } else {
        FlushDpb(d);
    }
    d.unpairedField = nullptr;
    RefreshLists(d);
    d.lastOutputPoc = kNoPoc;
    if (p->longTermReferenceFlag) {
        // A long-term IDR frame marks both field bits, and a field marks only its own. Otherwise
        // maxLongTermFrameIdx is −1, as after a reset.
        p->isLongTerm = p->structure == kFrame ? 3 : p->structure;
        p->longTermFrameIdx = 0;
        d.maxLongTermFrameIdx = 0;
    } else {
        d.maxLongTermFrameIdx = -1;
    }
}

FrameStore* FreeStore(H264Decoder& d) {
    // Only the DPB stores are searched, never the direct-output store.
    for (int i = 0; i < kDpbSlots; ++i)
        if (!d.frameStores[i].isUsed) return &d.frameStores[i];
    return nullptr;
}

// A frame of a stream that allows fields: its field descriptors become
// pictures of their own, for later field slices to refer to.
void SplitFrame(PictureDescriptor* frame) {
    // Each field takes its own POC from the frame's top or bottom count and shares the frame's
    // number and marking. A long-term field carries its own bit.
    for (PictureDescriptor* f : {frame->top, frame->bottom}) {
        const bool top = f == frame->top;
        f->structure = top ? kTopField : kBottomField;
        f->poc = top ? frame->topPoc : frame->bottomPoc;
        f->framePoc = frame->poc;
        f->frameNum = frame->frameNum;
        f->usedForReference = frame->usedForReference;
        f->isLongTerm = frame->isLongTerm ? f->structure : 0;
        f->longTermFrameIdx = frame->longTermFrameIdx;
        f->nonExisting = frame->nonExisting;
    }
}

void FillStore(FrameStore* fs, PictureDescriptor* p) {
    // Frames split into fields only when the stream is not frame_mbs_only.
    const uint32_t bits = p->structure == kFrame ? kUsedFrame : p->structure;
    fs->frame = p->frame;
    fs->top = p->frame->top;
    fs->bottom = p->frame->bottom;
    fs->isUsed = bits;
    fs->isReference = p->usedForReference ? bits : 0;
    fs->isOrigReference = fs->isReference;
    fs->isLongTerm = p->isLongTerm ? bits : 0;
    fs->frameNum = p->frameNum;
    fs->longTermFrameIdx = p->longTermFrameIdx;
    fs->poc = p->poc;
    fs->isOutput = p->isOutput;
    if (p->structure == kFrame && !p->frameMbsOnly) SplitFrame(p);
}

// The second field joins the first: the frame descriptor takes both.
void CombineFields(FrameStore* fs, PictureDescriptor* p) {
    const uint32_t bit = p->structure;
    fs->isUsed |= bit;
    // The second field's bit is added to both the current and the original reference bits.
    if (p->usedForReference) fs->isReference |= bit, fs->isOrigReference |= bit;
    if (p->isLongTerm) {
        fs->isLongTerm |= bit;
        fs->longTermFrameIdx = p->longTermFrameIdx;
    }
    PictureDescriptor* f = fs->frame;
    const int32_t top = f->top->poc, bottom = f->bottom->poc;
    f->topPoc = top;
    f->bottomPoc = bottom;
    // The frame POC is the smaller field POC: top 8 and bottom 9 give 8. The frame stays a
    // reference only while both fields are, and it counts as incomplete or IDR if either field is.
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
    // A field pairs with the waiting one when frame_num matches, the store holds only the opposite
    // field (a bottom field, 2, needs isUsed 1), and both are reference or both are not. The
    // original marking is compared, so a first field unmarked since it was stored still pairs.
    return fs->frameNum == p->frameNum && fs->isUsed == (3 - p->structure) &&
           (fs->isOrigReference != 0) == (p->usedForReference != 0);
}

void OutputDirectly(H264Decoder& d, PictureDescriptor* p) {
    // The picture passes through the direct-output store and is freed at once. unpairedField is
    // left as it was.
    FrameStore* direct = DirectOutputStore(d);
    FillStore(direct, p);
    WriteStoreToOutput(d, direct);
    ReleaseDescriptors(p->frame);
    ClearStore(direct);
}

// Every store in use and the picture a reference (adaptive marking that
// freed nothing): the oldest short-term reference makes room, as the
// sliding window would have.
FrameStore* MakeRoom(H264Decoder& d) {
    // Stores already output and unreferenced go first. Only then is shortTerm[0], the earliest
    // short-term store in storage order, evicted, and it is output first if it never was.
    RemoveUnusedOutput(d);
    if (FrameStore* fs = FreeStore(d)) return fs;
    if (d.shortTermCount == 0) return nullptr;
    FrameStore* oldest = d.shortTerm[0];
    Unmark(oldest);
    if (!oldest->isOutput) WriteStoreToOutput(d, oldest);
    for (uint32_t i = 0; i < d.dpbUsed; ++i)
        if (d.dpb[i] == oldest) RemoveFromDpb(d, i);
    RefreshLists(d);
    return FreeStore(d);
}

void InsertIntoDpb(H264Decoder& d, PictureDescriptor* p) {
    FrameStore* fs = FreeStore(d);
    // Only a reference picture may evict; a non-reference one with no free store goes straight
    // out.
    if (!fs && p->usedForReference) fs = MakeRoom(d);
    if (!fs) {
        // More stores than the DPB holds (a stream beyond its own limits):
        // the picture leaves at once rather than holding its pool picture.
        OutputDirectly(d, p);
        return;
    }
    FillStore(fs, p);
    d.dpb[d.dpbUsed++] = fs;
    // A field waits here for its partner; a frame clears any waiting field.
    d.unpairedField = p->structure == kFrame ? nullptr : fs;
    RefreshLists(d);
}

void InsertPictureOrder(H264Decoder& d, PictureDescriptor* p) {
    // While the DPB is full: a non-reference picture earlier than every waiting one (or with none
    // waiting) leaves directly, and otherwise the smallest waiting POC is output. With waiting
    // POCs 6 and 8, a picture with POC 4 goes out at once, while POC 10 makes 6 go out. The loop
    // breaks when everything left has been output, which leaves eviction to InsertIntoDpb.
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

void InsertImmediate(H264Decoder& d, PictureDescriptor* p) {
    if (p->usedForReference) {
        // In decoding-order output, a reference picture first sends out a field still waiting for
        // its partner, alone, and any field in the direct store.
        if (d.unpairedField) WriteStoreToOutput(d, d.unpairedField);
        FlushDirectOutput(d);
        InsertIntoDpb(d, p);
        // A reference frame is queued as soon as it is stored. A reference field is output once
        // its pair is complete.
        if (p->structure == kFrame && d.dpbUsed) WriteStoreToOutput(d, d.dpb[d.dpbUsed - 1]);
        return;
    }
    // The direct store is excluded here because FlushDirectOutput outputs it next.
    if (d.unpairedField && d.unpairedField != DirectOutputStore(d))
        WriteStoreToOutput(d, d.unpairedField);
    FlushDirectOutput(d);
    FrameStore* direct = DirectOutputStore(d);
    FillStore(direct, p);
    // A non-reference frame leaves immediately, while a non-reference field waits in the direct
    // store for its partner.
    if (p->structure == kFrame) {
        WriteStoreToOutput(d, direct);
        ReleaseDescriptors(p->frame);
        ClearStore(direct);
        d.unpairedField = nullptr;
    } else {
        d.unpairedField = direct;
    }
}

// Operation 5: the picture counts as frame_num 0 with order counts relative
// to itself, every earlier picture leaves, and the order-count state
// restarts from it.
void AfterMmco5(H264Decoder& d, PictureDescriptor* p) {
    FlushDpb(d);
    // The base is the smaller POC of a frame, or the field's own. Top 10 and bottom 11 become 0
    // and 1.
    const int32_t base =
        p->structure == kFrame ? (p->topPoc < p->bottomPoc ? p->topPoc : p->bottomPoc) : p->poc;
    p->topPoc -= base;
    p->bottomPoc -= base;
    p->poc = p->framePoc = 0;
    if (p != p->frame) p->frame->poc = p->frame->framePoc = 0;
    p->frameNum = 0;
    p->picNum = 0;
    p->adaptiveMarking = 0;
    d.prevPocMsb = 0;
    // The next picture's POC continues from the rebased top count, or from 0 after a bottom field.
    d.prevPocLsb = p->structure == kBottomField ? 0 : p->topPoc;
    d.prevFrameNumOffset = 0;
    d.prevFrameNum = 0;
    d.prevRefFrameNum = 0;
}

}  // namespace

// Rebuilds the short-term and long-term lists from the DPB, in storage order.
void RefreshLists(H264Decoder& d) {
    // A store is short-term if any referenced field is not long-term, and long-term if any is.
    // isReference 3 with isLongTerm 1 puts it in both lists.
    d.shortTermCount = d.longTermCount = 0;
    for (uint32_t i = 0; i < d.dpbUsed; ++i) {
        FrameStore* fs = d.dpb[i];
        if (fs->isReference & ~fs->isLongTerm) d.shortTerm[d.shortTermCount++] = fs;
        if (fs->isReference & fs->isLongTerm) d.longTerm[d.longTermCount++] = fs;
    }
}

void Unmark(FrameStore* fs) {
    UnmarkFields(fs, kUsedFrame);
}

void UnmarkFields(FrameStore* fs, uint32_t bits) {
    fs->isReference &= ~bits;
    // Long-term bits cannot outlive the reference bits they belong to. The frame stays a reference
    // while either field does.
    fs->isLongTerm &= fs->isReference;
    if (!fs->frame) return;
    fs->frame->top->usedForReference = (fs->isReference & 1) != 0;
    fs->frame->bottom->usedForReference = (fs->isReference & 2) != 0;
    fs->frame->usedForReference = fs->isReference != 0;
}

void InsertDecodedPicture(H264Decoder& d, PictureDescriptor* p) {
    d.lastHadMmco5 = false;
    d.lastWasBottomField = p->structure == kBottomField;
    // lastTopPoc comes from the picture context's top count, or 0 for a bottom field.
    d.lastTopPoc = p->structure == kBottomField ? 0 : d.topPoc;
    for (uint32_t i = 0; i < d.dpbUsed;) {
        if (!d.dpb[i]->isUsed)
            RemoveFromDpb(d, i);
        else
            ++i;
    }
    RefreshLists(d);
    // Pairing is decided before IDR marking, so the second field of an IDR picture does not flush
    // its own first field.
    const bool secondField = JoinsUnpairedField(d, p);
    if (p->idr && !secondField) IdrMarking(d, p);
    const bool adaptive = !p->idr && p->usedForReference && p->adaptiveMarking;
    // After operation 5, the picture is rebased. Its adaptiveMarking is then 0, so the recursive
    // call stores it without running the commands again.
    if (adaptive && RunMarkingCommands(d, p)) {
        AfterMmco5(d, p);
        return InsertDecodedPicture(d, p);
    }
    if (secondField) {
        FrameStore* fs = d.unpairedField;
        CombineFields(fs, p);
        RefreshLists(d);
        d.unpairedField = nullptr;
        const bool direct = fs == DirectOutputStore(d);
        // Immediate output sends a completed pair now, while picture-order output leaves it to POC
        // order. A pair in the direct store is always output and its store freed.
        if (!d.pictureOrderOutput || direct) WriteStoreToOutput(d, fs);
        if (direct) {
            ReleaseDescriptors(fs->frame);
            ClearStore(fs);
        }
        return;
    }
    const bool slidingWindow = !p->idr && p->usedForReference && !p->adaptiveMarking;
    const uint32_t refs = d.shortTermCount + d.longTermCount;
    // Adaptive marking that leaves references at numRefFrames also slides. With numRefFrames 4 and
    // 4 references left, the window frees one.
    if (slidingWindow || (adaptive && refs >= d.activeSps.numRefFrames)) SlidingWindow(d);
    if (d.dpbUsed >= d.dpbSize) {
        // A full DPB gives up the first store that is output and unreferenced, if any.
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

void ResetPictureBuffer(H264Decoder& d) {
    for (uint32_t i = 0; i < uint32_t(kMaxPool); ++i) {
        for (uint32_t k = 0; k < 3; ++k) {
            // Each pool picture's three descriptors point to the same triple; structure takes the
            // slot index k.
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
    // All stores are cleared, the direct-output store included.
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

bool NothingDecoded(const H264Decoder& d) {
    const PictureDescriptor* p = d.curPic;
    if (d.mbCounter != 0) return false;
    // With no macroblock decoded, a second field still counts as holding something when the first
    // field's frame is real.
    const bool secondField = p != p->frame && p->frame->inUse == kUsedFrame;
    return !secondField || p->frame->nonExisting;
}

void FinishCurrentPicture(H264Decoder& d, bool frameFollows) {
    PictureDescriptor* p = d.curPic;
    // A frame before a frame is stored while the workers end it: its
    // reference marking and output order need none of its samples.
    const bool handedOver = frameFollows && p && HandOverPicture(d);
    if (!handedOver) FinishWorkerSlices(d);
    if (!p) return;
    // A handed-over picture is not judged incomplete, because its macroblock count is still
    // rising.
    if (!handedOver && d.mbCounter != p->picSizeInMbs) {
        p->incomplete = 1;
        p->frame->incomplete = 1;
    }
    // A picture without one decoded macroblock keeps its place in the
    // reference bookkeeping, as a lost frame would, but is never output: it
    // holds nothing of the stream.
    p->frame->nonExisting = !handedOver && NothingDecoded(d) ? 1 : 0;
    // curPic is cleared before insertion, which may recurse.
    d.curPic = nullptr;
    d.mbCounter = 0;
    InsertDecodedPicture(d, p);
}

void FlushDpb(H264Decoder& d) {
    // Unmarking every store first lets OutputSmallest remove each store as it is output.
    for (uint32_t i = 0; i < d.dpbUsed; ++i) Unmark(d.dpb[i]);
    RefreshLists(d);
    FlushDirectOutput(d);
    RemoveUnusedOutput(d);
    // Outputs every remaining store in POC order; the next loop drops what is left, already
    // output.
    while (OutputSmallest(d)) {
    }
    while (d.dpbUsed) RemoveFromDpb(d, d.dpbUsed - 1);
    d.unpairedField = nullptr;
    d.lastOutputPoc = kNoPoc;
}

}  // namespace h264
