// The standard's clipping functions, shared by the kernels and the stream
// layer.
#pragma once

#include <cstdint>

namespace h264 {

inline constexpr int32_t Clip3(int32_t lo, int32_t hi, int32_t v) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Clip1 of 8-bit samples.
inline constexpr uint8_t Clip1(int32_t v) {
    return static_cast<uint8_t>(Clip3(0, 255, v));
}

}  // namespace h264
