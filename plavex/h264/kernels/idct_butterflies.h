// The butterflies of the inverse transforms, in place, on 32-bit integers
// or on vectors of them: one rule for both kernel sets. The halvings are
// arithmetic shifts, so rows must be done before columns.
#pragma once

namespace h264 {

template <typename T>
__attribute__((always_inline)) inline void Butterfly4(T* d) {
    const T e = d[0] + d[2], f = d[0] - d[2];
    const T g = (d[1] >> 1) - d[3], h = d[1] + (d[3] >> 1);
    d[0] = e + h;
    d[1] = f + g;
    d[2] = f - g;
    d[3] = e - h;
}

template <typename T>
__attribute__((always_inline)) inline void Butterfly8(T* d) {
    const T a0 = d[0] + d[4], a4 = d[0] - d[4];
    const T a2 = (d[2] >> 1) - d[6], a6 = d[2] + (d[6] >> 1);
    const T b0 = a0 + a6, b2 = a4 + a2, b4 = a4 - a2, b6 = a0 - a6;
    const T a1 = -d[3] + d[5] - d[7] - (d[7] >> 1);
    const T a3 = d[1] + d[7] - d[3] - (d[3] >> 1);
    const T a5 = -d[1] + d[7] + d[5] + (d[5] >> 1);
    const T a7 = d[3] + d[5] + d[1] + (d[1] >> 1);
    const T b1 = a1 + (a7 >> 2), b7 = a7 - (a1 >> 2);
    const T b3 = a3 + (a5 >> 2), b5 = (a3 >> 2) - a5;
    d[0] = b0 + b7;
    d[1] = b2 + b5;
    d[2] = b4 + b3;
    d[3] = b6 + b1;
    d[4] = b6 - b1;
    d[5] = b4 - b3;
    d[6] = b2 - b5;
    d[7] = b0 - b7;
}

}  // namespace h264
