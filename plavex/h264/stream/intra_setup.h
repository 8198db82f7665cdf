// Intra macroblock set-up: neighbours, modes and their checks, I_PCM, and
// the boundary strengths of intra macroblocks.
#pragma once

#include <cstdint>

namespace h264 {
struct SliceContext;
}

namespace h264 {

uint32_t IntraPredMb4x4(SliceContext& sl);
uint32_t IntraPredMb8x8(SliceContext& sl);
uint32_t IntraPredMb16x16(SliceContext& sl);
void ReadPcmMacroblock(SliceContext& sl);

}  // namespace h264
