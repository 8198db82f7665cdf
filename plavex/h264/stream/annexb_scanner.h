// Cutting pushed Annex-B bytes into NAL units and handing out pictures.
#pragma once

#include "decoder.h"

namespace h264 {

int32_t Decode(H264Decoder& d, const uint8_t* data, uint32_t length, uint32_t timeStampLow,
               uint32_t timeStampHigh, DecodedPicture* picture, bool flush);
int32_t DecodeImmediate(H264Decoder& d, const uint8_t* data, uint32_t length, uint32_t timeStampLow,
                        uint32_t timeStampHigh, DecodedPicture* picture);
int32_t PopOutput(H264Decoder& d, DecodedPicture* picture);
int32_t SkipOutput(H264Decoder& d);
// Queues a frame descriptor's picture in the output ring.
void QueueOutput(H264Decoder& d, PictureDescriptor* frame);

}  // namespace h264
