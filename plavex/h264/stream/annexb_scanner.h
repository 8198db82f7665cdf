// Cutting pushed Annex-B bytes into NAL units: the start-code scanner and the
// hand-over of each collected unit to the NAL layer.
#pragma once

#include "decoder.h"

namespace h264 {

// The scanner's window after a reset: no start code can match across it.
constexpr uint32_t kFreshWindow = 0x01010100;

// Takes one input byte; true when it completed a NAL unit.
bool ScanByte(NalScanner& s, uint8_t byte);
// While a unit is being collected: takes the input bytes up to the next zero
// byte in one copy (none of them can start, end or escape anything) and
// returns how many it took; exactly what ScanByte would have done with them.
uint32_t CollectPlainRun(NalScanner& s, const uint8_t* input, uint32_t length);
// Prepares the bit reader for the collected unit of `length` bytes (header
// included) and decodes it when it carries more than one RBSP byte.
void DecodeCollected(H264Decoder& d, uint32_t length);
// A unit ended by a start code: drops the start code and trailing zeros,
// then decodes it.
void CompleteAtStartCode(H264Decoder& d);

}  // namespace h264
