// The loop filter of one reconstructed macroblock, written into the picture.
#pragma once

struct H264Decoder;

namespace h264 {

void DeblockMacroblock(H264Decoder& d);

}  // namespace h264
