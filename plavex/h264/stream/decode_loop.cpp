#include "decode_loop.h"

#include "annexb_scanner.h"
#include "output_postprocess.h"
#include "output_ring.h"
#include "picture_buffer.h"
#include "slice_workers.h"

namespace h264 {

namespace {

// Scans the input on; true when a picture came out on the way (the input
// position stays after the unit that let it out).
bool ScanInput(H264Decoder& d, DecodedPicture* picture) {
    NalScanner& s = d.scan;
    while (s.input && s.inputPos < s.inputLength) {
        s.inputPos += CollectPlainRun(s, s.input + s.inputPos, s.inputLength - s.inputPos);
        if (s.inputPos >= s.inputLength) break;
        if (!ScanByte(s, s.input[s.inputPos++])) continue;
        CompleteAtStartCode(d);
        if (PopOutput(d, picture) == H264DEC_PICTURE) return true;
    }
    s.input = nullptr;
    return false;
}

// The input becomes a start code, which ends the unit being collected as the
// next unit's would. The unit it opens stays empty: the next input's own
// start code closes it with nothing to decode.
void EndCollectedUnit(NalScanner& s) {
    s.input = s.tail;
    s.inputLength = 4;
    s.inputPos = 0;
}

// The caller's input ended a picture: its last unit is decoded and the
// picture stored now. The tail's start code completes only at its last byte,
// so a picture that comes out while it is scanned leaves it scanned whole.
int32_t EndPicture(H264Decoder& d, DecodedPicture* picture) {
    if (!d.pictureEnded) {
        d.pictureEnded = 1;
        EndCollectedUnit(d.scan);
        const bool out = ScanInput(d, picture);
        FinishCurrentPicture(d);
        if (out) return H264DEC_PICTURE;
    }
    return PopOutput(d, picture) == H264DEC_PICTURE ? H264DEC_PICTURE : H264DEC_NEED_INPUT;
}

}  // namespace

int32_t Decode(H264Decoder& d, const uint8_t* data, uint32_t length, uint32_t timeStampLow,
               uint32_t timeStampHigh, DecodedPicture* picture, uint32_t flags) {
    NalScanner& s = d.scan;
    bool flush = (flags & H264DEC_DECODE_FLUSH) != 0;
    if (data && length) {
        s.input = data;
        s.inputLength = length;
        s.inputPos = 0;
        d.flushed = 0;
        d.pictureEnded = 0;
        flush = false;
    } else if (flush && !d.flushed) {
        EndCollectedUnit(s);
    }
    d.timeStampLow = timeStampLow;
    d.timeStampHigh = timeStampHigh;
    if (ScanInput(d, picture)) return H264DEC_PICTURE;
    if (!flush) {
        if ((flags & H264DEC_DECODE_PICTURE_END) != 0) return EndPicture(d, picture);
        return H264DEC_NEED_INPUT;
    }
    if (!d.flushed) {
        FinishCurrentPicture(d);
        FlushDpb(d);
        d.flushed = 1;
        s.window = kFreshWindow;
    }
    return PopOutput(d, picture);
}

int32_t DecodeImmediate(H264Decoder& d, const uint8_t* data, uint32_t length, uint32_t timeStampLow,
                        uint32_t timeStampHigh, DecodedPicture* picture) {
    d.pictureStarted = 0;
    if (!data || length == 0) return H264DEC_NO_PICTURE;
    NalScanner& s = d.scan;
    s.window = kFreshWindow;
    s.state = kSearching;
    s.collected = 0;
    d.timeStampLow = timeStampLow;
    d.timeStampHigh = timeStampHigh;
    for (uint32_t i = 0; i < length; ++i) {
        i += CollectPlainRun(s, data + i, length - i);
        if (i >= length) break;
        if (!ScanByte(s, data[i])) continue;
        CompleteAtStartCode(d);
        SkipOutput(d);
    }
    if (s.state == kCollecting && s.collected > 0) {
        DecodeCollected(d, s.collected);
        SkipOutput(d);
    }
    FinishWorkerSlices(d);
    if (!d.pictureStarted || !d.curPic || NothingDecoded(d)) return H264DEC_NO_PICTURE;
    if (d.mbCounter != d.curPic->picSizeInMbs) d.curPic->frame->incomplete = 1;
    FillPicture(d, *d.curPic->frame, picture);
    if (d.deinterlace && d.curPic->frame->interlaceMode)
        DeinterlaceFieldPicture(d, picture, int32_t(d.curPic->frame->interlaceMode));
    return H264DEC_PICTURE;
}

}  // namespace h264
