#pragma once

struct H264Decoder;

namespace h264 {

// Picture order counts of the picture being started, by the SPS's type.
void DecodePoc(H264Decoder& d);

}  // namespace h264
