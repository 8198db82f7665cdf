// Pictures of the pool, decoded-picture-buffer entries and the picture
// management entry points.
#pragma once

#include <cstdint>

#include "h264dec.h"
#include "records/picture_records.h"

namespace h264 {

constexpr int kMaxPool = 36;
constexpr int kDpbSlots = 16;
constexpr int32_t kNoPoc = static_cast<int32_t>(0x80000001u);

enum OutputState : uint32_t { kOutputDecoding = 0, kOutputFree = 1, kOutputQueued = 2 };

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
// Stores or outputs the picture in progress (flush and picture start);
// `frameFollows`: the next picture, a frame, starts now.
void FinishCurrentPicture(H264Decoder& d, bool frameFollows = false);
// True when no macroblock of the picture in progress was decoded (every
// slice of it refused), counting the first field of a pair it completes.
bool NothingDecoded(const H264Decoder& d);
// Outputs every stored picture in picture order and unmarks all references.
void FlushDpb(H264Decoder& d);
// Initial reference lists of the slice; 0 or -1.
int32_t BuildReferenceLists(H264Decoder& d);

}  // namespace h264
