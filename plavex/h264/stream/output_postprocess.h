// Post-processing of output pictures into the instance's output copy:
// motion-adaptive deinterlacing of field-coded pictures and the luma
// enhancement curve.
#pragma once

#include <cstdint>

#include "decoder.h"

namespace h264 {

// Replaces the picture's planes by the deinterlaced copy (interlace mode 1
// or 2); the history (previous luma plane, motion counters) is cleared when
// the picture size changes.
void DeinterlaceFieldPicture(H264Decoder& d, DecodedPicture* picture, int32_t interlaceMode);

// Maps n luma samples through the tone curve blended from the picture's
// dark, mid and bright sample counts; source and destination may be equal.
void EnhanceLumaPlane(const uint8_t* source, uint8_t* destination, uint32_t n);

// H264Dec_EnhanceLuma after its checks: the picture's luma, enhanced, in
// the output copy.
void EnhanceLuma(H264Decoder& d, DecodedPicture* picture);

}  // namespace h264
