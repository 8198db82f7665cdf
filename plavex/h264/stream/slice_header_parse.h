// Slice header parsing with parameter-set activation, and the SEI messages
// the decoder reads.
#pragma once

#include <cstdint>

#include "param_sets.h"
#include "slice_header.h"

struct H264Decoder;

namespace h264 {

uint32_t ParseSliceHeader(H264Decoder& d);
// Whether the slice header read differs from the previous slice's in a way
// that starts a new picture; IsNewPicture adds the macroblock count rule.
bool HeaderStartsNewPicture(const H264Decoder& d);
bool IsNewPicture(const H264Decoder& d);
uint32_t ParsePrivateSei(H264Decoder& d);
void ComputeDequantTables(const ScalingLists& lists, DequantTables* out);

}  // namespace h264
