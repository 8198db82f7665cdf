// Intra macroblock set-up: neighbours, modes and their checks, I_PCM, and
// the boundary strengths of intra macroblocks.
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

uint32_t IntraPredMb4x4(H264Decoder& d);
uint32_t IntraPredMb8x8(H264Decoder& d);
uint32_t IntraPredMb16x16(H264Decoder& d);
void ReadPcmMacroblock(H264Decoder& d);

}  // namespace h264
