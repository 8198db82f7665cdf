// Picture start: frame_num gaps, picture order count, a pool picture for
// the new frame or field and its descriptor.
#include <cstring>
#include <initializer_list>

#include "decoder.h"
#include "picture_buffer.h"
#include "picture_order.h"
#include "slice_workers.h"

namespace h264 {

namespace {

// A field joins the waiting first field only when frame_num matches, the store holds exactly the
// opposite parity (3 - structure, so a bottom field (2) needs isUsed 1), and both fields are
// reference or both are non-reference.
bool JoinsUnpairedFieldAt(const H264Decoder& d) {
    const FrameStore* fs = d.unpairedField;
    if (!fs) return false;
    return fs->frameNum == d.sh.frameNum && fs->isUsed == (3 - d.sh.structure) &&
           (fs->isOrigReference != 0) == (d.sh.nalRefIdc != 0);
}

// Takes a free pool picture for a frame or a first field; -1 when none.
int32_t TakePoolPicture(const H264Decoder& d, uint32_t structure) {
    // Scans the pool in index order and returns the first slot that is not decoding, waiting for
    // output or still read by slice work.
    for (uint32_t i = 0; i < d.poolSize; ++i) {
        const PictureDescriptor& f = d.desc[i][0];
        if (f.inUse || f.outputState != kOutputFree || PoolPictureInFlight(d, i)) continue;
        // A whole frame cannot reuse a slot whose picture is still a reference; a field is refused
        // only when its own descriptor is busy.
        if (structure == kFrame && f.usedForReference) continue;
        if (structure != kFrame && d.desc[i][structure].inUse) continue;
        return int32_t(i);
    }
    return -1;
}

// Resets a pool picture's frame descriptor and both field descriptors for new decoding, then marks
// which fields are taken.
void StartPoolPicture(H264Decoder& d, PictureDescriptor* frame, uint32_t structure) {
    const SpsSlot& s = d.activeSps;
    const uint32_t pool = frame->poolIndex;
    // Chroma is set to 128 once per pool slot, over 128 bytes per macroblock of the largest
    // picture size; poolChromaGrey latches that it was done.
    if (!d.poolChromaGrey[pool]) {
        std::memset(d.poolU[pool], 128, size_t(d.maxWidthMbs) * size_t(d.maxHeightMbs) * 128);
        d.poolChromaGrey[pool] = 1;
    }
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
        // Each field descriptor covers every other line, so it has half the frame height.
        p->height = structure == kFrame ? s.frameHeight : s.frameHeight / 2;
        p->lumaStride = s.width;
        p->chromaStride = s.width / 2;
        p->incomplete = 0;
        p->idr = 0;
    }
    // 3 marks both fields of a frame as taken; a field sets only its own bit (1 top, 2 bottom).
    frame->inUse = structure == kFrame ? 3 : structure;
}

// Copies the slice header, POC and SPS cropping into p and makes it the current picture.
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
    // Even frame_num gives 1 and odd gives 2, both times the flag: frame_num 5 with the flag 1
    // gives 2, and the flag 0 always gives 0.
    p->parityHint = ((sh.frameNum & 1) + 1) * d.parityHintFlag;
    // 0 when the SPS allows only frames, 1 for a frame picture of an SPS that allows fields, 2 for
    // a field picture.
    p->interlaceMode = (s.frameMbsOnly ? 0 : 1) + sh.fieldPic;
    p->picSizeInMbs = sh.picSizeInMbs;
    p->cropLeft = s.cropLeft;
    p->cropRight = s.cropRight;
    p->cropTop = s.cropTop;
    p->cropBottom = s.cropBottom;
    p->userData = d.userData.type ? &d.userData : nullptr;
    // A field also updates its frame descriptor, so the frame carries the latest field's values;
    // idr is OR'd so that either field being IDR marks the frame.
    if (p != p->frame) {
        p->frame->cropLeft = s.cropLeft;
        p->frame->cropRight = s.cropRight;
        p->frame->cropTop = s.cropTop;
        p->frame->cropBottom = s.cropBottom;
        p->frame->parityHint = p->parityHint;
        p->frame->interlaceMode = p->interlaceMode;
        p->frame->userData = p->userData;
        p->frame->frameNum = sh.frameNum;
        p->frame->idr |= p->idr;
        p->frame->poc = p->frame->framePoc = p->poc;
    }
    d.curPic = p;
}

// Non-existing frames for a gap in frame_num.
void FillFrameNumGap(H264Decoder& d) {
    const uint32_t maxFrameNum = d.activeSps.maxFrameNum;
    const uint32_t frameNum = d.sh.frameNum;
    // The gap frames are made as non-IDR reference frames with zero delta_poc, and the real slice
    // header is restored afterwards.
    const int32_t saved[2] = {d.sh.deltaPoc[0], d.sh.deltaPoc[1]};
    const uint32_t savedRefIdc = d.sh.nalRefIdc, savedType = d.sh.nalUnitType;
    const uint32_t savedStructure = d.sh.structure;
    d.sh.deltaPoc[0] = d.sh.deltaPoc[1] = 0;
    d.sh.nalRefIdc = 1;
    d.sh.nalUnitType = 1;
    d.sh.structure = kFrame;
    uint32_t unused = (d.prevRefFrameNum + 1) % maxFrameNum;
    // Only the last num_ref_frames of the gap can stay references: earlier
    // ones would leave the sliding window again at once.
    const uint32_t numRef = d.activeSps.numRefFrames;
    // Example: maxFrameNum 16, prevRefFrameNum 3, frame_num 12, num_ref_frames 4. unused starts at
    // 4, the gap spans 8 > 4, so unused becomes 8 and frames 8 to 11 are made.
    if ((frameNum + maxFrameNum - unused) % maxFrameNum > numRef)
        unused = (frameNum + maxFrameNum - numRef) % maxFrameNum;
    while (unused != frameNum) {
        const int32_t index = TakePoolPicture(d, kFrame);
        // When the pool runs out, the rest of the gap gets no frames.
        if (index < 0) break;
        PictureDescriptor* f = &d.desc[index][0];
        StartPoolPicture(d, f, kFrame);
        d.sh.frameNum = unused;
        // POC types 1 and 2 are derived again for each gap frame_num; under type 0 a gap frame
        // keeps the POC values the decoder already holds.
        if (d.activeSps.pocType != 0) DecodePoc(d);
        FillDescriptor(d, f);
        // A gap frame is never output and runs no adaptive marking of its own.
        f->outputState = kOutputFree;
        f->nonExisting = 1;
        f->isOutput = 1;
        f->adaptiveMarking = 0;
        InsertDecodedPicture(d, f);
        // Clears curPic so that the next real picture does not see the gap frame, and advances
        // prevRefFrameNum so each gap frame follows the one before it.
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
    if (d.sh.nalUnitType == 5) return true;
    const uint32_t maxFrameNum = d.activeSps.maxFrameNum;
    // After an MMCO5 the previous reference frame_num counts as 0.
    const uint32_t prev = d.lastHadMmco5 ? 0 : d.prevRefFrameNum;
    const uint32_t expected = (prev + 1) % maxFrameNum;
    // A repeated frame_num (for example a second field) or the next one in sequence needs no gap
    // handling.
    if (d.sh.frameNum == prev || d.sh.frameNum == expected) return true;
    // When gaps are not allowed, a jump forward is accepted without filling and anything else is
    // refused. With expected 5, frame_num 9 passes and frame_num 2 returns false.
    if (!d.activeSps.gapsAllowed) return d.sh.frameNum > expected;
    FillFrameNumGap(d);
    return true;
}

}  // namespace

// Returns -1 when the frame_num rule refuses the picture or no pool picture is free, and 0 when
// the picture has started.
int32_t InitPicture(H264Decoder& d) {
    FinishCurrentPicture(d, d.sh.structure == kFrame);
    if (!CheckFrameNumGap(d)) return -1;
    // This must run after the gap check, because the gap fill counts from the old prevRefFrameNum.
    if (d.sh.nalRefIdc != 0) d.prevRefFrameNum = d.sh.frameNum;
    DecodePoc(d);
    const uint32_t structure = d.sh.structure;
    PictureDescriptor* p = nullptr;
    if (structure != kFrame && JoinsUnpairedFieldAt(d)) {
        PictureDescriptor* first = d.unpairedField->frame;
        p = structure == kTopField ? first->top : first->bottom;
        // The second field adds its bit to the frame's inUse, so a complete pair reads 3.
        p->frame->inUse |= structure;
    } else {
        const int32_t index = TakePoolPicture(d, structure);
        if (index < 0) return -1;
        PictureDescriptor* frame = &d.desc[index][0];
        StartPoolPicture(d, frame, structure);
        // Index 1 of desc is the top field's descriptor and index 2 the bottom's.
        p = structure == kFrame ? frame : &d.desc[index][structure];
    }
    p->inUse = structure == kFrame ? 3 : structure;
    FillDescriptor(d, p);
    return 0;
}

}  // namespace h264
