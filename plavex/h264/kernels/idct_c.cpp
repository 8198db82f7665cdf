// Portable inverse transforms: residual samples from scaled coefficients.
#include <cstdint>

#include "idct_butterflies.h"
#include "portable_set.h"

namespace h264 {

// The residual rows are 8 entries apart, so only the first four of each eight are written. A lone
// DC of 64 spreads to 64 everywhere, giving (64 + 32) >> 6 = 1 in each sample.
void Idct4x4Add_C(const int16_t* coeffs, int16_t* residual) {
    int32_t tmp[16];
    for (int i = 0; i < 4; ++i) {
        int32_t* row = tmp + 4 * i;
        for (int j = 0; j < 4; ++j) row[j] = coeffs[4 * i + j];
        Butterfly4(row);
    }
    for (int j = 0; j < 4; ++j) {
        int32_t col[4];
        for (int i = 0; i < 4; ++i) col[i] = tmp[4 * i + j];
        Butterfly4(col);
        // The cast to int16_t wraps sums beyond 16 bits.
        for (int i = 0; i < 4; ++i) residual[8 * i + j] = static_cast<int16_t>((col[i] + 32) >> 6);
    }
}

namespace {

uint8_t Clip255(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

// With a row pitch of 8, rows 0 to 3 end at index 27, so 32 entries hold them.
void Idct4x4Recon_C(const int16_t* coeffs, uint8_t* samples, int32_t pitch) {
    int16_t residual[32];
    Idct4x4Add_C(coeffs, residual);
    for (int i = 0; i < 4; ++i) {
        uint8_t* row = samples + i * pitch;
        for (int j = 0; j < 4; ++j) row[j] = Clip255(row[j] + residual[8 * i + j]);
    }
}

// Each 4x4 quadrant adds its own rounded DC: row 5, column 2 uses dc[2].
void ChromaDcRecon_C(const int16_t* dc, uint8_t* samples, int32_t pitch) {
    for (int i = 0; i < 8; ++i) {
        uint8_t* row = samples + i * pitch;
        for (int j = 0; j < 8; ++j) {
            const int32_t v = (int32_t(dc[2 * (i >> 2) + (j >> 2)]) + 32) >> 6;
            row[j] = Clip255(row[j] + v);
        }
    }
}

// Here the pitch equals the width, so all 64 residual entries are written.
void Idct8x8Add_C(const int16_t* coeffs, int16_t* residual) {
    int32_t tmp[64];
    for (int i = 0; i < 8; ++i) {
        int32_t* row = tmp + 8 * i;
        for (int j = 0; j < 8; ++j) row[j] = coeffs[8 * i + j];
        Butterfly8(row);
    }
    for (int j = 0; j < 8; ++j) {
        int32_t col[8];
        for (int i = 0; i < 8; ++i) col[i] = tmp[8 * i + j];
        Butterfly8(col);
        for (int i = 0; i < 8; ++i) residual[8 * i + j] = static_cast<int16_t>((col[i] + 32) >> 6);
    }
}

}  // namespace h264
