// The second G.726 16 kbit/s coder (codec id 68): the Recommendation's steps
// in plain integer arithmetic on full-scale 16-bit samples. Its state record
// is 24 signed 16-bit words and a 32-bit slow scale factor.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voice {

struct G726WordState {
    uint16_t codecId;
    int16_t sr[2];  // reconstructed signal at half scale, latest first
    int16_t a[2];   // pole coefficients (x 2^14)
    int16_t b[6];   // zero coefficients (x 2^14)
    int16_t dq[6];  // quantised differences, dq[5] the latest
    int16_t dms;
    int16_t dml;
    int16_t ap;
    int16_t yu;
    int16_t td;
    int16_t dqsez[2];  // the latest two SEZ + DQ, latest first
    int32_t yl;
};
static_assert(sizeof(G726WordState) == 52, "24 words and a 32-bit word");
static_assert(offsetof(G726WordState, yl) == 24 * 2, "YL follows the 24 words");

void G726WordReset(G726WordState& state);
uint8_t G726WordEncode(G726WordState& state, int16_t sample);
int16_t G726WordDecode(G726WordState& state, uint8_t code);

}  // namespace voice
