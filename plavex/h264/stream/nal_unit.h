// Decoding of one collected NAL unit into decoder state.
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

uint32_t DecodeNalUnit(H264Decoder& d);
void SavePreviousSlice(H264Decoder& d);

}  // namespace h264
