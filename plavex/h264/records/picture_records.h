// One picture of the pool (a frame or a field): what the stream layer and the
// inter reconstruction members know of it.
#pragma once

#include <cstdint>

#include "h264dec.h"

namespace h264 {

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

}  // namespace h264
