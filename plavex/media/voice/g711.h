// G.711 A-law and u-law on 16-bit linear samples.
#pragma once

#include <cstdint>

namespace voice {

uint8_t AlawEncode(int16_t sample);
uint8_t UlawEncode(int16_t sample);
int16_t AlawDecode(uint8_t code);
int16_t UlawDecode(uint8_t code);

}  // namespace voice
