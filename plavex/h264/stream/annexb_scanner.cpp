#include "annexb_scanner.h"

#include <cstring>

#include "nal_unit.h"

namespace h264 {

// Takes one input byte; true when it completed a NAL unit. The window holds
// the last three bytes; the 03 of 00 00 03 is not collected.
bool ScanByte(NalScanner& s, uint8_t byte) {
    s.window = (s.window | byte) & 0xFFFFFF;
    if (s.collected >= s.br.capacity) {
        s.collected = 0;
        s.state = kSearching;
    }
    if (s.state == kCollecting && s.window != 0x000003)
        const_cast<uint8_t*>(s.br.data)[s.collected++] = byte;
    const bool startCode = s.window == 0x000001;
    s.window <<= 8;
    if (startCode) s.state = s.state == kSearching ? kCollecting : kComplete;
    return s.state == kComplete;
}

uint32_t CollectPlainRun(NalScanner& s, const uint8_t* input, uint32_t length) {
    if (s.state != kCollecting || length == 0) return 0;
    // After 00 00 the next byte may be an escape or a start code.
    if (((s.window >> 8) & 0xFFFF) == 0) return 0;
    const auto* zero = static_cast<const uint8_t*>(std::memchr(input, 0, length));
    uint32_t run = zero ? uint32_t(zero - input) : length;
    const uint32_t room = s.collected < s.br.capacity ? s.br.capacity - s.collected : 0;
    if (run > room) run = room;
    if (run == 0) return 0;
    std::memcpy(const_cast<uint8_t*>(s.br.data) + s.collected, input, run);
    s.collected += run;
    for (uint32_t i = run > 3 ? run - 3 : 0; i < run; ++i)
        s.window = ((s.window | input[i]) & 0xFFFFFF) << 8;
    return run;
}

// Prepares the bit reader for the unit of `length` bytes (header included)
// and decodes it when it carries more than one RBSP byte.
void DecodeCollected(H264Decoder& d, uint32_t length) {
    NalScanner& s = d.scan;
    s.br.length = length;
    s.br.bitLength = length > 1 ? (length - 1) * 8 : 0;
    s.br.pos = 0;
    s.br.error = false;
    s.collected = 0;
    s.state = kCollecting;
    if (s.br.bitLength <= 8) return;
    DecodeNalUnit(d);
}

// A unit ended by a start code: drop the start code and trailing zeros.
void CompleteAtStartCode(H264Decoder& d) {
    NalScanner& s = d.scan;
    uint32_t length = 0;
    if (s.collected > 4) {
        length = s.collected - 3;
        while (length > 1 && s.br.data[length - 1] == 0) --length;
    }
    DecodeCollected(d, length);
}

}  // namespace h264
