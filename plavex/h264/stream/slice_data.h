// The slice-data loop: macroblocks of one slice in raster order.
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

// 0 when the slice ended normally, else the slice-data error value.
uint32_t DecodeSliceCavlc(H264Decoder& d);
uint32_t DecodeSliceCabac(H264Decoder& d);

}  // namespace h264
