// Kernels of the field deinterlacer: one interpolated luma line from the
// four history fields, in a portable and an SSE2 member with equal results
// on every sample that reaches the output.
#pragma once

#include <cstdint>

namespace plavex {

struct DeinterlaceLine {
    const uint8_t* line[4];   // line r of history fields h0 (newest) .. h3
    const uint8_t* below[4];  // line r + 1 of the same fields
    uint8_t* motion;          // still-counters (0..3) of line r
    uint8_t* out;             // the interpolated output line
    int32_t width;
};

using DeinterlaceLineFn = void (*)(const DeinterlaceLine& args);

// Sample pairs [begin, end) (even offsets); samples outside the line are
// taken from its nearest edge.
void DeinterlacePairs_C(const DeinterlaceLine& args, int32_t begin, int32_t end);
void DeinterlaceLine_C(const DeinterlaceLine& args);
// Reads one sample to the left and one to the right of the line. Built on
// x86 only: reached through the table below.
void DeinterlaceLine_Simd(const DeinterlaceLine& args);

// The deinterlacer's kernel table, filled like the decoder's: the portable
// member first, then the SSE2 member from that processor tier on.
struct DeinterlaceKernels {
    DeinterlaceLineFn line;
};
void FillDeinterlaceKernels(DeinterlaceKernels* k, int32_t processorLevel);
// Replaces the portable member with the SSE2 one (where built).
void FillDeinterlaceSimd(DeinterlaceKernels* k);

}  // namespace plavex
