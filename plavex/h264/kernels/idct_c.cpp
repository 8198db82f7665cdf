// Portable inverse transforms: residual samples from scaled coefficients.
#include <cstdint>

#include "portable_set.h"

namespace h264 {

namespace {

// One 4-point butterfly; the halvings are arithmetic shifts, so rows must be
// done before columns.
inline void Butterfly4(int32_t d0, int32_t d1, int32_t d2, int32_t d3, int32_t* out) {
    const int32_t e = d0 + d2, f = d0 - d2;
    const int32_t g = (d1 >> 1) - d3, h = d1 + (d3 >> 1);
    out[0] = e + h;
    out[1] = f + g;
    out[2] = f - g;
    out[3] = e - h;
}

inline void Butterfly8(const int32_t* d, int32_t* out) {
    const int32_t a0 = d[0] + d[4], a4 = d[0] - d[4];
    const int32_t a2 = (d[2] >> 1) - d[6], a6 = d[2] + (d[6] >> 1);
    const int32_t b0 = a0 + a6, b2 = a4 + a2, b4 = a4 - a2, b6 = a0 - a6;
    const int32_t a1 = -d[3] + d[5] - d[7] - (d[7] >> 1);
    const int32_t a3 = d[1] + d[7] - d[3] - (d[3] >> 1);
    const int32_t a5 = -d[1] + d[7] + d[5] + (d[5] >> 1);
    const int32_t a7 = d[3] + d[5] + d[1] + (d[1] >> 1);
    const int32_t b1 = a1 + (a7 >> 2), b7 = a7 - (a1 >> 2);
    const int32_t b3 = a3 + (a5 >> 2), b5 = (a3 >> 2) - a5;
    out[0] = b0 + b7;
    out[1] = b2 + b5;
    out[2] = b4 + b3;
    out[3] = b6 + b1;
    out[4] = b6 - b1;
    out[5] = b4 - b3;
    out[6] = b2 - b5;
    out[7] = b0 - b7;
}

}  // namespace

void Idct4x4Add_C(const int16_t* coeffs, int16_t* residual) {
    int32_t tmp[16];
    for (int i = 0; i < 4; ++i) {
        const int16_t* d = coeffs + 4 * i;
        Butterfly4(d[0], d[1], d[2], d[3], tmp + 4 * i);
    }
    for (int j = 0; j < 4; ++j) {
        int32_t col[4];
        Butterfly4(tmp[j], tmp[4 + j], tmp[8 + j], tmp[12 + j], col);
        for (int i = 0; i < 4; ++i) residual[8 * i + j] = static_cast<int16_t>((col[i] + 32) >> 6);
    }
}

void Idct8x8Add_C(const int16_t* coeffs, int16_t* residual) {
    int32_t tmp[64];
    for (int i = 0; i < 8; ++i) {
        int32_t row[8];
        for (int j = 0; j < 8; ++j) row[j] = coeffs[8 * i + j];
        Butterfly8(row, tmp + 8 * i);
    }
    for (int j = 0; j < 8; ++j) {
        int32_t in[8], col[8];
        for (int i = 0; i < 8; ++i) in[i] = tmp[8 * i + j];
        Butterfly8(in, col);
        for (int i = 0; i < 8; ++i) residual[8 * i + j] = static_cast<int16_t>((col[i] + 32) >> 6);
    }
}

}  // namespace h264
