// Reconstruction of one macroblock from the hand-off of either entropy
// decoder: dequantisation, scan placement, transforms, prediction.
#pragma once

#include <cstdint>

struct H264Decoder;

namespace h264 {

// (value x scale x 2^shift + round) >> down, in 64 bits and clamped to 16
// bits: no input can overflow it, and conforming streams never reach the
// clamp.
int16_t DequantCoefficient(int32_t value, int32_t scale, int32_t shift, int32_t round,
                           int32_t down);

// Residual and prediction of the current macroblock (not P_Skip, not
// I_PCM); 1 when an intra prediction mode needs neighbours that are not
// there.
uint32_t ReconstructMb(H264Decoder& d);

}  // namespace h264
