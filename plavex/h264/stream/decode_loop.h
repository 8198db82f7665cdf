// The decoding calls: pushed Annex-B bytes in, pictures out, in picture
// order or one picture per call.
#pragma once

#include "decoder.h"

namespace h264 {

int32_t Decode(H264Decoder& d, const uint8_t* data, uint32_t length, uint32_t timeStampLow,
               uint32_t timeStampHigh, DecodedPicture* picture, uint32_t flags);
int32_t DecodeImmediate(H264Decoder& d, const uint8_t* data, uint32_t length, uint32_t timeStampLow,
                        uint32_t timeStampHigh, DecodedPicture* picture);

}  // namespace h264
