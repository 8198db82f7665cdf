/*
 * Converts 16-bit linear samples to 8-bit A-law and u-law codes by finding a segment and a 4-bit
 * step arithmetically. Decoding reads 256-entry tables built at compile time from the expand
 * functions. No state is kept between calls.
 */
#include "g711.h"

#include <array>
#include <bit>

namespace voice {
namespace {

// Number of significant bits of a non-negative value.
int BitLength(int v) {
    // bit_width of 0 is 0, so a zero input gives a length of 0.
    return std::bit_width(static_cast<unsigned>(v));
}

constexpr int16_t AlawExpand(uint8_t code) {
    // Bits 0, 2, 4 and 6 of the stored code are inverted; after this flip, bit 7 set means a
    // positive sample.
    const int c = code ^ 0x55;
    const int segment = (c & 0x70) >> 4;
    int magnitude = (c & 0x0F) << 4;
    if (segment == 0) {
        magnitude += 8;
    } else if (segment == 1) {
        magnitude += 0x108;
    } else {
        magnitude = (magnitude + 0x108) << (segment - 1);
    }
    // Code 0xD5 gives c = 0x80, segment 0, magnitude 8, so the result is +8.
    return static_cast<int16_t>((c & 0x80) ? magnitude : -magnitude);
}

constexpr int16_t UlawExpand(uint8_t code) {
    const int c = ~code & 0xFF;
    // Code 0xFF gives c = 0 and biased = 0x84, so the result is 0; code 0x7F also gives 0, as a
    // negative zero.
    const int biased = (((c & 0x0F) << 3) + 0x84) << ((c & 0x70) >> 4);
    return static_cast<int16_t>((c & 0x80) ? 0x84 - biased : biased - 0x84);
}

template <int16_t (*Expand)(uint8_t)>
constexpr std::array<int16_t, 256> MakeTable() {
    std::array<int16_t, 256> table{};
    for (int code = 0; code < 256; ++code) table[code] = Expand(static_cast<uint8_t>(code));
    return table;
}

constexpr auto kAlawTable = MakeTable<AlawExpand>();
constexpr auto kUlawTable = MakeTable<UlawExpand>();

}  // namespace

uint8_t AlawEncode(int16_t sample) {
    // A-law works on 13 bits: the 3 low bits are dropped.
    int v = sample >> 3;
    int mask = 0xD5;
    if (v < 0) {
        mask = 0x55;
        // -v - 1 maps -1 to 0, so the most negative input, -4096 after the shift, becomes 4095.
        v = -v - 1;
    }
    // Sample 1000 gives v 125, bit length 7, segment 2 and shift 2; (125 >> 2) & 15 is 15, so the
    // code is 0x2F ^ 0xD5 = 0xFA, which decodes to 1008.
    const int segment = v <= 31 ? 0 : BitLength(v) - 5;
    if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
    const int shift = segment < 2 ? 1 : segment;
    return static_cast<uint8_t>(((segment << 4) | ((v >> shift) & 0x0F)) ^ mask);
}

uint8_t UlawEncode(int16_t sample) {
    int v = sample >> 2;
    int mask = 0xFF;
    if (v < 0) {
        mask = 0x7F;
        v = -v;
    }
    // Clipping to 8159 and then adding the bias of 33 caps v at 8192. Its bit length of 14 gives
    // segment 8, so a full-scale sample codes as 0x80 (positive) or 0x00 (negative).
    if (v > 8159) v = 8159;
    v += 33;
    const int segment = BitLength(v) - 6;
    if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
    // Sample 1000 gives v 250 + 33 = 283, segment 3 and step (283 >> 4) & 15 = 1; the code is 0x31
    // ^ 0xFF = 0xCE, which decodes to 988.
    return static_cast<uint8_t>(((segment << 4) | ((v >> (segment + 1)) & 0x0F)) ^ mask);
}

int16_t AlawDecode(uint8_t code) {
    return kAlawTable[code];
}
int16_t UlawDecode(uint8_t code) {
    return kUlawTable[code];
}

}  // namespace voice
