// Tables of the CABAC engine and its contexts.
#pragma once

#include <cstdint>

namespace h264 {

constexpr int kCabacContexts = 460;

// (m, n) by ctxIdx: I slices, and P slices by cabac_init_idc.
extern const int16_t kCabacInitI[kCabacContexts][2];
extern const int16_t kCabacInitP[kCabacContexts][3][2];

// rangeTabLPS by pStateIdx and qCodIRangeIdx; state transitions.
inline constexpr uint8_t kRangeTabLps[64][4] = {
    {128, 176, 208, 240}, {128, 167, 197, 227}, {128, 158, 187, 216}, {123, 150, 178, 205},
    {116, 142, 169, 195}, {111, 135, 160, 185}, {105, 128, 152, 175}, {100, 122, 144, 166},
    {95, 116, 137, 158},  {90, 110, 130, 150},  {85, 104, 123, 142},  {81, 99, 117, 135},
    {77, 94, 111, 128},   {73, 89, 105, 122},   {69, 85, 100, 116},   {66, 80, 95, 110},
    {62, 76, 90, 104},    {59, 72, 86, 99},     {56, 69, 81, 94},     {53, 65, 77, 89},
    {51, 62, 73, 85},     {48, 59, 69, 80},     {46, 56, 66, 76},     {43, 53, 63, 72},
    {41, 50, 59, 69},     {39, 48, 56, 65},     {37, 45, 54, 62},     {35, 43, 51, 59},
    {33, 41, 48, 56},     {32, 39, 46, 53},     {30, 37, 43, 50},     {29, 35, 41, 48},
    {27, 33, 39, 45},     {26, 31, 37, 43},     {24, 30, 35, 41},     {23, 28, 33, 39},
    {22, 27, 32, 37},     {21, 26, 30, 35},     {20, 24, 29, 33},     {19, 23, 27, 31},
    {18, 22, 26, 30},     {17, 21, 25, 28},     {16, 20, 23, 27},     {15, 19, 22, 25},
    {14, 18, 21, 24},     {14, 17, 20, 23},     {13, 16, 19, 22},     {12, 15, 18, 21},
    {12, 14, 17, 20},     {11, 14, 16, 19},     {11, 13, 15, 18},     {10, 12, 15, 17},
    {10, 12, 14, 16},     {9, 11, 13, 15},      {9, 11, 12, 14},      {8, 10, 12, 14},
    {8, 9, 11, 13},       {7, 9, 11, 12},       {7, 9, 10, 12},       {7, 8, 10, 11},
    {6, 8, 9, 11},        {6, 7, 9, 10},        {6, 7, 8, 9},         {2, 2, 2, 2},
};

inline constexpr uint8_t kTransIdxLps[64] = {
    0,  0,  1,  2,  2,  4,  4,  5,  6,  7,  8,  9,  9,  11, 11, 12, 13, 13, 15, 15, 16, 16,
    18, 18, 19, 19, 21, 21, 22, 22, 23, 24, 24, 25, 26, 26, 27, 27, 28, 29, 29, 30, 30, 30,
    31, 32, 32, 33, 33, 33, 34, 34, 35, 35, 35, 36, 36, 36, 37, 37, 37, 38, 38, 63};

inline constexpr uint8_t kTransIdxMps[64] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 62, 63};

// By packed context (pStateIdx << 1 | valMPS), at 128 * qCodIRangeIdx +
// packed: the LPS range (bits 0..15) and the renormalisation shift after an
// LPS (bits 16..), so that an LPS needs no count of leading zeros. The next
// packed context is at `packed` after an MPS and at 255 - packed (the
// packed context's complement) after an LPS, valMPS flipped where the
// standard flips it.
struct PackedTables {
    uint32_t lps[4 * 128];
    uint8_t next[256];
};

constexpr PackedTables BuildPackedTables() {
    PackedTables t{};
    for (int packed = 0; packed < 128; ++packed) {
        const int state = packed >> 1, mps = packed & 1;
        for (int q = 0; q < 4; ++q) {
            uint32_t range = kRangeTabLps[state][q], shift = 0;
            while (range < 256) range <<= 1, ++shift;
            t.lps[128 * q + packed] = kRangeTabLps[state][q] | shift << 16;
        }
        t.next[packed] = uint8_t(kTransIdxMps[state] << 1 | mps);
        t.next[255 - packed] = uint8_t(kTransIdxLps[state] << 1 | (state == 0 ? 1 - mps : mps));
    }
    return t;
}

inline constexpr PackedTables kCabacPacked = BuildPackedTables();

// ctxIdxInc of significant_coeff_flag of 8x8 blocks (frame, field) and of
// last_significant_coeff_flag, by scan index.
extern const uint8_t kSig8x8Inc[2][64];
extern const uint8_t kLast8x8Inc[64];

}  // namespace h264
