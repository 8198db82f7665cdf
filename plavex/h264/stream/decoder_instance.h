// Creation, reset and destruction of a decoder instance.
#pragma once

#include "decoder.h"

namespace h264 {

H264Decoder* CreateDecoder(const H264DecoderParams& params, int32_t processorLevel);
void DestroyDecoder(H264Decoder* d);
void ResetDecoder(H264Decoder& d);
void SelectKernels(H264Decoder& d, int32_t processorLevel);

}  // namespace h264
