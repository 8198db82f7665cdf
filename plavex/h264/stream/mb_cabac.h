// CABAC macroblock layer: the syntax of one coded macroblock of an I or P
// slice into the hand-off, then its reconstruction.
#pragma once

#include <cstdint>

namespace h264 {
struct SliceContext;
}

namespace h264 {

// Error bits as DecodeMbCavlcI gives them (CABAC syntax is always in range:
// only intra prediction can fail).
uint32_t DecodeMbCabac(SliceContext& sl);
// The records of a P_Skip macroblock as the CABAC contexts read them.
void ClearCabacRecord(SliceContext& sl);

}  // namespace h264
