// Input makers of the kernel checks: random values in the kernels' working
// ranges, and extreme ones (ends of the types' ranges, as damaged streams
// give).
#pragma once

#include <cstdint>
#include <random>

namespace h264check {

inline uint32_t Pick(std::mt19937& rng, uint32_t n) {
    return uint32_t(rng() % n);
}

inline void Bytes(std::mt19937& rng, uint8_t* p, size_t n, bool extreme) {
    static const uint8_t kEnds[] = {0, 1, 2, 127, 128, 253, 254, 255};
    for (size_t i = 0; i < n; ++i) p[i] = extreme ? kEnds[Pick(rng, 8)] : uint8_t(rng());
}

// Samples around one level, as in smooth picture areas where the loop filter
// acts; every other call fully random.
inline void Samples(std::mt19937& rng, uint8_t* p, size_t n, bool extreme) {
    if (extreme || Pick(rng, 2)) return Bytes(rng, p, n, extreme);
    const int32_t base = int32_t(Pick(rng, 256)), spread = 1 + int32_t(Pick(rng, 24));
    for (size_t i = 0; i < n; ++i) {
        const int32_t v = base + int32_t(Pick(rng, 2 * spread + 1)) - spread;
        p[i] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

// Coefficients or residuals: within +-range, or anywhere in 16 bits.
inline void Words(std::mt19937& rng, int16_t* p, size_t n, int32_t range, bool extreme) {
    static const int16_t kEnds[] = {-32768, -32767, -1, 0, 1, 32766, 32767, 255, -255};
    for (size_t i = 0; i < n; ++i) {
        if (extreme)
            p[i] = Pick(rng, 2) ? kEnds[Pick(rng, 9)] : int16_t(rng());
        else
            p[i] = Pick(rng, 3) ? 0 : int16_t(int32_t(Pick(rng, 2 * range + 1)) - range);
    }
}

// A loop-filter threshold word: a byte, or a whole word out of range.
inline uint32_t Threshold(std::mt19937& rng, uint32_t limit, bool extreme) {
    static const uint32_t kEnds[] = {0, 1, 255, 256, 0x7FFFFFFFu, 0xFFFFFFFFu};
    return extreme && Pick(rng, 2) ? kEnds[Pick(rng, 6)] : Pick(rng, limit + 1);
}

}  // namespace h264check
