// Pictures of the pool, decoded-picture-buffer entries and the picture
// management entry points.
#pragma once

#include <cstdint>

#include "h264dec.h"

namespace h264 {

constexpr int kMaxPool = 36;
constexpr int kDpbSlots = 16;
constexpr int32_t kNoPoc = static_cast<int32_t>(0x80000001u);

enum OutputState : uint32_t { kOutputDecoding = 0, kOutputFree = 1, kOutputQueued = 2 };

struct PictureDescriptor {
    PictureDescriptor* top;
    PictureDescriptor* bottom;
    PictureDescriptor* frame;
    uint32_t timeStampLow, timeStampHigh;
    uint32_t isOutput;
    uint32_t outputState;
    uint32_t inUse;  // frame 3, top 1, bottom 2
    uint32_t isLongTerm;
    uint32_t usedForReference;
    uint32_t nonExisting;
    uint32_t frameMbsOnly;
    uint32_t longTermReferenceFlag;
    uint32_t noOutputOfPriorPics;
    uint32_t adaptiveMarking;
    uint32_t poolIndex;
    uint32_t nalUnitType;
    uint32_t sliceType;
    uint32_t structure;
    uint32_t interlaceMode;
    uint32_t longTermFrameIdx;
    int32_t longTermPicNum;
    int32_t picNum;
    uint32_t frameNum;
    int32_t poc, framePoc, topPoc, bottomPoc;
    uint32_t cropLeft, cropRight, cropTop, cropBottom;
    uint32_t width, height;
    uint32_t lumaStride, chromaStride;
    uint32_t parityHint;
    uint32_t idr;
    uint32_t incomplete;
    uint32_t picSizeInMbs;
    PrivateUserData* userData;
};

struct FrameStore {
    PictureDescriptor* frame;
    PictureDescriptor* top;
    PictureDescriptor* bottom;
    uint32_t isOutput;
    uint32_t isUsed;       // 1 top, 2 bottom, 3 frame or both fields
    uint32_t isLongTerm;   // bits as isUsed
    uint32_t isReference;  // bits as isUsed
    uint32_t isOrigReference;
    uint32_t frameNum;
    int32_t frameNumWrap;
    uint32_t longTermFrameIdx;
    int32_t poc;
};

}  // namespace h264

struct H264Decoder;

namespace h264 {

void ResetPictureBuffer(H264Decoder& d);
// Starts the picture of the slice whose header was just read; 0 or -1.
int32_t InitPicture(H264Decoder& d);
// Marks references and stores or outputs a finished picture or field.
void InsertDecodedPicture(H264Decoder& d, PictureDescriptor* p);
// Stores or outputs the picture in progress (flush and picture start).
void FinishCurrentPicture(H264Decoder& d);
// True when no macroblock of the picture in progress was decoded (every
// slice of it refused), counting the first field of a pair it completes.
bool NothingDecoded(const H264Decoder& d);
// Outputs every stored picture in picture order and unmarks all references.
void FlushDpb(H264Decoder& d);
// Initial reference lists of the slice; 0 or -1.
int32_t BuildReferenceLists(H264Decoder& d);

}  // namespace h264
