// Quantisation parameters of a macroblock: the chroma QPs and the record's
// copy of the running QP that the deblocking and the levels read.
#pragma once

#include <cstdint>

namespace h264 {
struct SliceContext;
}

namespace h264 {

// Chroma QP for a luma QP and an offset (Table 8-15 with the clip).
uint8_t ChromaQp(int32_t qpY, int32_t offset);
// qpY, qpCb and qpCr of the current record from the running QP.
void StoreMbQp(SliceContext& sl);

}  // namespace h264
