// The slice-data loop: macroblocks of one slice in raster order.
#pragma once

#include <cstdint>

namespace h264 {
struct SliceContext;
}

namespace h264 {

// 0 when the slice ended normally, else the slice-data error value.
uint32_t DecodeSliceCavlc(SliceContext& sl);
uint32_t DecodeSliceCabac(SliceContext& sl);

}  // namespace h264
