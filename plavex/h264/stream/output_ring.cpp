/*
 * Keeps a circular queue of pool indices of pictures waiting for output. QueueOutput writes at
 * ringWrite and marks the descriptor queued. PopOutput and SkipOutput read at ringRead; they skip
 * entries whose index is at least poolSize, wait until the slice workers have finished the
 * picture, then free its descriptor and mark the slot with poolSize. PopOutput also describes the
 * picture through FillPicture and may swap in the deinterlaced copy. Positions wrap modulo
 * kRingSize, and equal read and write positions mean the ring is empty.
 */
#include "output_ring.h"

#include "output_postprocess.h"
#include "slice_workers.h"

namespace h264 {

namespace {

// Skips invalid ring entries; false when the ring is empty.
bool FindValidEntry(H264Decoder& d) {
    while (d.ringRead != d.ringWrite && d.ring[d.ringRead] >= d.poolSize)
        d.ringRead = (d.ringRead + 1) % kRingSize;
    if (d.ringRead == d.ringWrite) return false;
    // A frame stored while the workers end it goes out once it has ended.
    AwaitOutputPicture(d, d.ring[d.ringRead]);
    return true;
}

void ConsumeEntry(H264Decoder& d) {
    d.desc[d.ring[d.ringRead]][0].outputState = kOutputFree;
    d.ring[d.ringRead] = d.poolSize;
    d.ringRead = (d.ringRead + 1) % kRingSize;
}

}  // namespace

void FillPicture(const H264Decoder& d, const PictureDescriptor& f, DecodedPicture* p) {
    const uint32_t i = f.poolIndex;
    p->y = d.poolY[i];
    p->u = d.poolU[i];
    p->v = d.poolV[i];
    p->width = int32_t(f.width);
    // Field pictures store one field's height, so the caller sees the full frame height: a field
    // of 272 lines is reported as 544.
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
    // The descriptor is freed only after its planes have been described and, where asked,
    // deinterlaced into the output copy.
    ConsumeEntry(d);
    return H264DEC_PICTURE;
}

int32_t SkipOutput(H264Decoder& d) {
    if (!FindValidEntry(d)) return H264DEC_NO_PICTURE;
    ConsumeEntry(d);
    return H264DEC_PICTURE;
}

}  // namespace h264
