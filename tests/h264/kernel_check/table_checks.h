// Checks of the other SIMD pairs' small kernel tables (the field
// deinterlacer's line, the renderer's pixel converters, the MJPEG inverse
// transform), run and timed like the decoder's kernel table: each table is
// filled for the portable tier and for the processor's, and every slot's
// pair is compared on random and extreme inputs.
#pragma once

#include <cstdint>
#include <string>

#include "kernel_checks.h"

namespace h264check {

// Runs the table checks of one family ("" for all: "deinterlacer",
// "converters", "mjpeg"), the SIMD tables filled for processor level
// `level`; adds a failure for every slot of those tables no check compared.
void RunTableChecks(CheckContext& c, const std::string& family, int32_t level);

}  // namespace h264check
