// The main G.726 coder (16, 24, 32 and 40 kbit/s) on uniform PCM: 16-bit
// samples in and out, 14 bits inside. The record is the codec state as the
// state record holds it, 27 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voice {

struct G726State {
    uint32_t codecId;  // low 16 bits: the codec id of the state record
    int32_t law;       // 2: uniform PCM
    int32_t bits;      // 2..5 bits per code word
    int32_t a1, a2;    // pole coefficients
    int32_t ap;        // speed control
    int32_t b[6];      // zero coefficients
    int32_t dml, dms;  // long- and short-term means of F(I)
    int32_t dq[6];     // quantised differences, floating format (see g726.cpp)
    int32_t pk1, pk2;  // signs of DQ + SEZ
    int32_t sr1, sr2;  // reconstructed signal, floating format
    int32_t td;        // tone detected
    int32_t yl;        // slow scale factor
    int32_t yu;        // fast scale factor
};
static_assert(sizeof(G726State) == 108, "27 words");
static_assert(offsetof(G726State, yu) == 26 * 4, "YU is word 26");

void G726Reset(G726State& state, uint16_t codecId, int bits);
// Codes one sample into a code word of state.bits bits.
uint8_t G726Encode(G726State& state, int16_t sample);
// Decodes one code word (masked to its width).
int16_t G726Decode(G726State& state, uint8_t code);

}  // namespace voice
