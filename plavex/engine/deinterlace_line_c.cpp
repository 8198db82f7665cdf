/*
 * Portable kernel of the deinterlacer. For each sample pair on a missing line, it measures motion
 * across the four history fields and keeps a still-counter for each sample. It then outputs either
 * the mean of fields h0 and h2, once the pair has been still long enough, or an edge-directed
 * spatial average from field h1. FillDeinterlaceKernels installs this kernel and swaps in the SSE2
 * one where it is built and supported. The SSE2 kernel calls back into DeinterlacePairs_C for the
 * samples its groups leave over.
 */
#include <algorithm>
#include <cstdlib>

#include "deinterlace_line.h"
#include "deinterlace_rules.h"
#include "platform/cpu_level.h"

namespace plavex {
namespace {

// Rounded mean: 3 and 4 give 4.
int32_t Avg(int32_t p, int32_t q) {
    return (p + q + 1) >> 1;
}

// Average along the closest of three directions through the missing sample;
// ties prefer vertical, then above-right/below-left.
int32_t Spatial(const uint8_t* above, const uint8_t* below, int32_t x, int32_t width) {
    // Neighbours clamp to the line ends, so at x = 0 the left diagonal uses the same sample as the
    // vertical.
    const int32_t l = std::max(x - 1, 0);
    const int32_t r = std::min(x + 1, width - 1);
    int32_t best = std::abs(above[x] - below[x]);
    int32_t value = Avg(above[x], below[x]);
    const int32_t d1 = std::abs(above[r] - below[l]);
    if (d1 < best) {
        best = d1;
        value = Avg(above[r], below[l]);
    }
    if (std::abs(above[l] - below[r]) < best) value = Avg(above[l], below[r]);
    return value;
}

}  // namespace

void DeinterlacePairs_C(const DeinterlaceLine& a, int32_t begin, int32_t end) {
    // Works in pairs only: with an odd width the last sample is not written here, and the caller
    // copies the last two samples afterwards.
    for (int32_t x = begin; x < end && x + 1 < a.width; x += 2) {
        int32_t sum[4];
        int32_t activity = 0;
        for (int k = 0; k < 4; ++k) {
            const int32_t p = a.line[k][x], q = a.line[k][x + 1];
            const int32_t p2 = a.below[k][x], q2 = a.below[k][x + 1];
            // Block sum for each field. Motion then compares fields of the same parity: 0 with 2,
            // and 1 with 3.
            sum[k] = p + q + p2 + q2;
            // Activity is the busiest field's horizontal plus vertical step, and it chooses the
            // motion limit.
            activity = std::max(activity, std::abs(p - q) + std::abs(p - p2));
        }
        const int32_t motion = std::max(std::abs(sum[0] - sum[2]), std::abs(sum[1] - sum[3]));
        const bool still = motion < deinterlace::MotionLimit(activity);
        for (int32_t s = x; s < x + 2; ++s) {
            // A moving pair resets its counter. The output uses the counter from before this
            // update, so a pair turns temporal only after kStillCount earlier still calls plus
            // this one.
            const uint8_t counter = still ? a.motion[s] : 0;
            a.motion[s] = still ? std::min<uint8_t>(counter + 1, deinterlace::kStillCount) : 0;
            a.out[s] = static_cast<uint8_t>(counter == deinterlace::kStillCount
                                                ? Avg(a.line[0][s], a.line[2][s])
                                                : Spatial(a.line[1], a.below[1], s, a.width));
        }
    }
}

void DeinterlaceLine_C(const DeinterlaceLine& a) {
    DeinterlacePairs_C(a, 0, a.width);
}

void FillDeinterlaceKernels(DeinterlaceKernels* k, int32_t processorLevel) {
    k->line = DeinterlaceLine_C;
#ifdef QX_SSE2_BUILT
    // The SSE2 kernel replaces the portable one only when it is built and the processor tier
    // allows it.
    if (plat::Sse2Tier(processorLevel)) FillDeinterlaceSimd(k);
#endif
}

}  // namespace plavex
