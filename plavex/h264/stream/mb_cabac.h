// CABAC macroblock layer: the syntax of one coded macroblock of an I or P
// slice into the hand-off, then its reconstruction.
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

// Error bits as DecodeMbCavlcI gives them (CABAC syntax is always in range:
// only intra prediction can fail).
uint32_t DecodeMbCabac(H264Decoder& d);
// The records of a P_Skip macroblock as the CABAC contexts read them.
void ClearCabacRecord(H264Decoder& d);

}  // namespace h264
