#include "annexb_scanner.h"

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
