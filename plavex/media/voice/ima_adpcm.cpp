/*
 * Encodes and decodes 4-bit IMA ADPCM codes one sample at a time. The predicted sample and step
 * index in ImaState are read and advanced by each call, so codes must pass in stream order through
 * states started the same way on both sides.
 */
#include "ima_adpcm.h"

#include <algorithm>
#include <array>

namespace voice {
namespace {

constexpr std::array<int, 89> kStep = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Only the 3 magnitude bits choose the change, since the second row repeats the first for the sign
// bit.
constexpr std::array<int, 16> kIndexAdjust = {-1, -1, -1, -1, 2, 4, 6, 8,
                                              -1, -1, -1, -1, 2, 4, 6, 8};

int16_t ClampSample(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

uint8_t ImaClampIndex(int index) {
    return static_cast<uint8_t>(std::clamp(index, 0, 88));
}

uint8_t ImaEncodeSample(ImaState& state, int16_t sample) {
    // The index is clamped before lookup as well, so an out-of-range stored index still reads a
    // table entry.
    const int step = kStep[ImaClampIndex(state.index)];
    int diff = sample - state.predicted;
    uint8_t sign = 0;
    if (diff < 0) {
        sign = 8;
        diff = -diff;
    }
    uint8_t code = 0;
    // delta starts at step / 8 and gains the same parts the decoder adds from the code bits. With
    // predicted 0, index 0 (step 7) and sample 20, the code is 7, delta 11, the new prediction 11
    // and the new index 8.
    int delta = step >> 3;
    if (diff >= step) {
        code |= 4;
        diff -= step;
        delta += step;
    }
    if (diff >= step >> 1) {
        code |= 2;
        diff -= step >> 1;
        delta += step >> 1;
    }
    if (diff >= step >> 2) {
        code |= 1;
        delta += step >> 2;
    }
    // Updating with the decoder's delta keeps the encoder's prediction equal to what the decoder
    // will rebuild.
    state.predicted = ClampSample(sign ? state.predicted - delta : state.predicted + delta);
    state.index = ImaClampIndex(state.index + kIndexAdjust[code | sign]);
    return code | sign;
}

int16_t ImaDecodeSample(ImaState& state, uint8_t code) {
    code &= 0x0F;
    const int step = kStep[ImaClampIndex(state.index)];
    // The step was read before the index moved, so this code word is decoded with the old step, as
    // the encoder used it.
    state.index = ImaClampIndex(state.index + kIndexAdjust[code]);
    int delta = step >> 3;
    if (code & 4) delta += step;
    if (code & 2) delta += step >> 1;
    if (code & 1) delta += step >> 2;
    state.predicted = ClampSample((code & 8) ? state.predicted - delta : state.predicted + delta);
    return state.predicted;
}

}  // namespace voice
