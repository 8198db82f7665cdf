// The output ring: pictures queued for output in order, handed out one by one.
#pragma once

#include "decoder.h"

namespace h264 {

// Queues a frame descriptor's picture in the output ring.
void QueueOutput(H264Decoder& d, PictureDescriptor* frame);
// Hands out the next queued picture (deinterlaced where asked); or
// H264DEC_NO_PICTURE when the ring is empty.
int32_t PopOutput(H264Decoder& d, DecodedPicture* picture);
// Drops the next queued picture.
int32_t SkipOutput(H264Decoder& d);
// Describes a stored picture to the caller.
void FillPicture(const H264Decoder& d, const PictureDescriptor& f, DecodedPicture* p);

}  // namespace h264
