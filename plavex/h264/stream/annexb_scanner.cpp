#include "annexb_scanner.h"

#include "error_codes.h"
#include "nal_unit.h"
#include "output_postprocess.h"
#include "slice_workers.h"

namespace h264 {

namespace {

constexpr uint32_t kFreshWindow = 0x01010100;

// Takes one input byte; true when it completed a NAL unit. The window holds
// the last three bytes; the 03 of 00 00 03 is not collected.
bool ScanByte(NalScanner& s, uint8_t byte) {
    s.window = (s.window | byte) & 0xFFFFFF;
    if (s.collected >= s.br.capacity) {
        s.collected = 0;
        s.state = kSearching;
    }
    if (s.state == kCollecting && s.window != 0x000003)
        const_cast<uint8_t*>(s.br.data)[s.collected++] = byte;
    const bool startCode = s.window == 0x000001;
    s.window <<= 8;
    if (startCode) s.state = s.state == kSearching ? kCollecting : kComplete;
    return s.state == kComplete;
}

// Prepares the bit reader for the unit of `length` bytes (header included)
// and decodes it when it carries more than one RBSP byte.
void DecodeCollected(H264Decoder& d, uint32_t length) {
    NalScanner& s = d.scan;
    s.br.length = length;
    s.br.bitLength = length > 1 ? (length - 1) * 8 : 0;
    s.br.pos = 0;
    s.br.error = false;
    s.collected = 0;
    s.state = kCollecting;
    if (s.br.bitLength <= 8) return;
    DecodeNalUnit(d);
}

// A unit ended by a start code: drop the start code and trailing zeros.
void CompleteAtStartCode(H264Decoder& d) {
    NalScanner& s = d.scan;
    uint32_t length = 0;
    if (s.collected > 4) {
        length = s.collected - 3;
        while (length > 1 && s.br.data[length - 1] == 0) --length;
    }
    DecodeCollected(d, length);
}

void FillPicture(const H264Decoder& d, const PictureDescriptor& f, DecodedPicture* p) {
    const uint32_t i = f.poolIndex;
    p->y = d.poolY[i];
    p->u = d.poolU[i];
    p->v = d.poolV[i];
    p->width = int32_t(f.width);
    p->height = int32_t(f.structure == kFrame ? f.height : 2 * f.height);
    p->lumaStride = int32_t(f.lumaStride);
    p->chromaStride = int32_t(f.chromaStride);
    p->cropLeft = int32_t(f.cropLeft);
    p->cropRight = int32_t(f.cropRight);
    p->cropTop = int32_t(f.cropTop);
    p->cropBottom = int32_t(f.cropBottom);
    p->poolIndex = int32_t(i);
    p->parityHint = int32_t(f.parityHint);
    p->incomplete = int32_t(f.incomplete);
    p->idr = int32_t(f.idr);
    p->timeStampLow = f.timeStampLow;
    p->timeStampHigh = f.timeStampHigh;
    p->poc = f.poc;
    p->userData = f.userData;
}

// Skips invalid ring entries; false when the ring is empty.
bool FindValidEntry(H264Decoder& d) {
    while (d.ringRead != d.ringWrite && d.ring[d.ringRead] >= d.poolSize)
        d.ringRead = (d.ringRead + 1) % kRingSize;
    return d.ringRead != d.ringWrite;
}

void ConsumeEntry(H264Decoder& d) {
    d.desc[d.ring[d.ringRead]][0].outputState = kOutputFree;
    d.ring[d.ringRead] = d.poolSize;
    d.ringRead = (d.ringRead + 1) % kRingSize;
}

}  // namespace

void QueueOutput(H264Decoder& d, PictureDescriptor* frame) {
    frame->outputState = kOutputQueued;
    d.ring[d.ringWrite] = frame->poolIndex;
    d.ringWrite = (d.ringWrite + 1) % kRingSize;
}

int32_t PopOutput(H264Decoder& d, DecodedPicture* picture) {
    if (!FindValidEntry(d)) return H264DEC_NO_PICTURE;
    const PictureDescriptor& f = d.desc[d.ring[d.ringRead]][0];
    FillPicture(d, f, picture);
    if (d.deinterlace && f.interlaceMode)
        DeinterlaceFieldPicture(d, picture, int32_t(f.interlaceMode));
    ConsumeEntry(d);
    return H264DEC_PICTURE;
}

int32_t SkipOutput(H264Decoder& d) {
    if (!FindValidEntry(d)) return H264DEC_NO_PICTURE;
    ConsumeEntry(d);
    return H264DEC_PICTURE;
}

int32_t Decode(H264Decoder& d, const uint8_t* data, uint32_t length, uint32_t timeStampLow,
               uint32_t timeStampHigh, DecodedPicture* picture, bool flush) {
    NalScanner& s = d.scan;
    if (data && length) {
        s.input = data;
        s.inputLength = length;
        s.inputPos = 0;
        d.flushed = 0;
        flush = false;
    } else if (flush && !d.flushed) {
        s.input = s.tail;
        s.inputLength = 4;
        s.inputPos = 0;
    }
    d.timeStampLow = timeStampLow;
    d.timeStampHigh = timeStampHigh;
    while (s.input && s.inputPos < s.inputLength) {
        if (!ScanByte(s, s.input[s.inputPos++])) continue;
        CompleteAtStartCode(d);
        if (PopOutput(d, picture) == H264DEC_PICTURE) return H264DEC_PICTURE;
    }
    s.input = nullptr;
    if (!flush) return H264DEC_NEED_INPUT;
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
