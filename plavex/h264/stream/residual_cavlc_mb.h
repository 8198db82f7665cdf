// CAVLC residual of one macroblock into the levels of the hand-off.
#pragma once

#include <cstdint>

namespace h264 {
struct SliceContext;
}

namespace h264 {

// Error bits of the blocks (see DecodeResidualBlockCavlc).
uint32_t DecodeResidualCavlc(SliceContext& sl);
uint32_t DecodeResidualI16x16Cavlc(SliceContext& sl);

}  // namespace h264
