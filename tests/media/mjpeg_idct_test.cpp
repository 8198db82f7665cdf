// The two inverse transforms on the same blocks, from small coefficients to
// the extremes of damaged data: within 1 of each other everywhere.
#include <gtest/gtest.h>

#include <random>

#include "mjpeg_context.h"
#include "platform/cpu_level.h"

namespace {

TEST(MjpegIdct, Sse2MatchesTheIntegerTransform) {
    mjpeg::MjpegKernels k{};
    mjpeg::FillMjpegKernels(&k, plat::kLevelSse2);
    const mjpeg::IdctFn simd = k.idct;
    // Skips where the SSE2 tier still gets the portable transform, as there is nothing to compare.
    if (simd == &mjpeg::IdctInteger) GTEST_SKIP() << "no SSE2 transform on this processor family";
    std::mt19937 rng(11);
    const int ranges[] = {16, 256, 1024, 4096, 32767};
    for (int round = 0; round < 20000; ++round) {
        alignas(16) int16_t coef[64] = {};
        const int range = ranges[round % 5];
        const int filled = 1 + int(rng() % 64);
        for (int i = 0; i < filled; ++i) {
            // rng() % (2r + 2) - r - 1 spans -r - 1 to r: for 32767, the whole int16 range.
            coef[rng() % 64] = int16_t(int(rng() % (2 * range + 2)) - range - 1);
        }
        // Every seventh round forces DC to 8184 or -8192.
        if (round % 7 == 0) coef[0] = int16_t((round & 8) ? 1023 * 8 : -1024 * 8);
        // A stride of 12 leaves 4 unchecked bytes after each row, so both kernels must step rows
        // by the stride.
        uint8_t a[8 * 12], b[8 * 12];
        mjpeg::IdctInteger(coef, a, 12);
        simd(coef, b, 12);
        for (int r = 0; r < 8; ++r) {
            for (int x = 0; x < 8; ++x) {
                ASSERT_LE(std::abs(a[r * 12 + x] - b[r * 12 + x]), 1) << round;
            }
        }
    }
}

}  // namespace
