// Picture order count of the picture being started (types 0, 1 and 2).
#include "picture_order.h"

#include "decoder.h"

namespace h264 {

namespace {

// Example with maxLsb 16: prevLsb 14 and lsb 2 differ by 12 ≥ 8, so msb rises by 16. Only
// reference pictures update the stored previous values.
void PocType0(H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    int32_t prevMsb = d.prevPocMsb, prevLsb = d.prevPocLsb;
    if (sh.nalUnitType == 5) {
        prevMsb = prevLsb = 0;
    } else if (d.lastHadMmco5) {
        prevMsb = 0;
        prevLsb = d.lastWasBottomField ? 0 : d.lastTopPoc;
    }
    const int32_t maxLsb = 1 << (d.activeSps.log2MaxPocLsbMinus4 + 4);
    const int32_t lsb = int32_t(sh.pocLsb);
    int32_t msb = prevMsb;
    if (lsb < prevLsb && prevLsb - lsb >= maxLsb / 2)
        msb = prevMsb + maxLsb;
    else if (lsb > prevLsb && lsb - prevLsb > maxLsb / 2)
        msb = prevMsb - maxLsb;
    d.topPoc = msb + lsb;
    d.bottomPoc = sh.structure == kBottomField ? msb + lsb : d.topPoc + sh.deltaPocBottom;
    if (sh.nalRefIdc != 0) {
        d.prevPocMsb = msb;
        d.prevPocLsb = lsb;
    }
}

// A frame_num below the previous one means a wrap. Example: maxFrameNum 16, previous 15, current 0
// adds 16 to the offset.
int32_t FrameNumOffset(const H264Decoder& d) {
    if (d.sh.nalUnitType == 5) return 0;
    const int32_t prevOffset = d.lastHadMmco5 ? 0 : d.prevFrameNumOffset;
    const uint32_t prevFrameNum = d.lastHadMmco5 ? 0 : d.prevFrameNum;
    return prevFrameNum > d.sh.frameNum ? prevOffset + int32_t(d.activeSps.maxFrameNum)
                                        : prevOffset;
}

// The expected POC sums offsetForRefFrame over whole cycles plus the part cycle. Example: offsets
// {4, 6} and absFrameNum 5 give cycle 2 and inCycle 0, so 2 × 10 + 4 = 24. A non-reference picture
// counts from the preceding reference and adds offsetForNonRefPic.
void PocType1(H264Decoder& d) {
    const SpsSlot& s = d.activeSps;
    const SliceHeader& sh = d.sh;
    d.frameNumOffset = FrameNumOffset(d);
    int32_t absFrameNum = s.numRefFramesInPocCycle ? d.frameNumOffset + int32_t(sh.frameNum) : 0;
    if (sh.nalRefIdc == 0 && absFrameNum > 0) --absFrameNum;
    int32_t expected = 0;
    if (absFrameNum > 0) {
        const int32_t n = int32_t(s.numRefFramesInPocCycle);
        int32_t deltaPerCycle = 0;
        for (int32_t i = 0; i < n; ++i) deltaPerCycle += s.offsetForRefFrame[i];
        const int32_t cycle = (absFrameNum - 1) / n, inCycle = (absFrameNum - 1) % n;
        expected = cycle * deltaPerCycle;
        for (int32_t i = 0; i <= inCycle; ++i) expected += s.offsetForRefFrame[i];
        d.expectedDeltaPerPocCycle = deltaPerCycle;
    }
    if (sh.nalRefIdc == 0) expected += s.offsetForNonRefPic;
    if (sh.structure == kFrame) {
        d.topPoc = expected + sh.deltaPoc[0];
        d.bottomPoc = d.topPoc + s.offsetForTopToBottomField + sh.deltaPoc[1];
    } else if (sh.structure == kTopField) {
        d.topPoc = d.bottomPoc = expected + sh.deltaPoc[0];
    } else {
        d.topPoc = d.bottomPoc = expected + s.offsetForTopToBottomField + sh.deltaPoc[0];
    }
}

// A reference picture gets 2 × absolute frame number, a non-reference one 1 less. Example: offset
// 0 and frame_num 3 give 6 or 5; an IDR gets 0.
void PocType2(H264Decoder& d) {
    const SliceHeader& sh = d.sh;
    d.frameNumOffset = FrameNumOffset(d);
    int32_t poc = 0;
    if (sh.nalUnitType != 5) {
        const int32_t abs = d.frameNumOffset + int32_t(sh.frameNum);
        poc = sh.nalRefIdc == 0 ? 2 * abs - 1 : 2 * abs;
    }
    d.topPoc = d.bottomPoc = poc;
}

}  // namespace

// A field's POC is its own; a frame's is the smaller of top and bottom. The frame_num offset is
// saved only for types 1 and 2, the ones that compute it, while prevFrameNum follows every
// picture.
void DecodePoc(H264Decoder& d) {
    switch (d.activeSps.pocType) {
        case 0:
            PocType0(d);
            break;
        case 1:
            PocType1(d);
            break;
        default:
            PocType2(d);
            break;
    }
    switch (d.sh.structure) {
        case kTopField:
            d.framePoc = d.topPoc;
            break;
        case kBottomField:
            d.framePoc = d.bottomPoc;
            break;
        default:
            d.framePoc = d.topPoc < d.bottomPoc ? d.topPoc : d.bottomPoc;
            break;
    }
    if (d.activeSps.pocType != 0) {
        d.prevFrameNumOffset = d.frameNumOffset;
    }
    d.prevFrameNum = d.sh.frameNum;
}

}  // namespace h264
