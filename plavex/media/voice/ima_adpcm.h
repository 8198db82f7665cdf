// IMA/DVI ADPCM, one 4-bit code per sample.
#pragma once

#include <cstdint>

namespace voice {

struct ImaState {
    int16_t predicted = 0;
    uint8_t index = 0;  // 0..88
};

// The step index as a header or a state record may carry it, limited to the
// table (a frame header can hold any byte).
uint8_t ImaClampIndex(int index);
uint8_t ImaEncodeSample(ImaState& state, int16_t sample);
int16_t ImaDecodeSample(ImaState& state, uint8_t code);

}  // namespace voice
