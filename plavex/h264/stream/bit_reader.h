// Reader of one NAL unit's bits. Reads past the end of the unit yield zero
// bits instead of touching memory beyond it, so no input can make the
// decoder read outside its buffers.
#pragma once

#include <cstdint>
#include <cstring>

namespace h264 {

struct BitReader {
    const uint8_t* data;  // NAL unit, header byte first, emulation prevention removed
    uint32_t capacity;    // bytes the buffer holds
    uint32_t length;      // bytes of this NAL unit
    uint32_t bitLength;   // RBSP bits after the header byte up to the last non-zero byte
    uint32_t pos;         // from the first bit of the header byte
    bool error;           // an Exp-Golomb code too long was met
};

// The 32 bits from the position on near the end of the unit, zeros past it.
inline uint32_t PeekBits32Tail(const BitReader& br) {
    const uint32_t byte = br.pos >> 3;
    uint64_t v = 0;
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t at = byte + i;
        v = (v << 8) | (at >= byte && at < br.length ? br.data[at] : 0);
    }
    return static_cast<uint32_t>(v >> (8 - (br.pos & 7)));
}

// The 32 bits from the position on, most significant first: one big-endian
// word load wherever the unit has eight bytes left, which is nearly every
// read (a byte index of a 32-bit bit position is below 2^29: the sum cannot
// wrap).
inline uint32_t PeekBits32(const BitReader& br) {
    const uint32_t byte = br.pos >> 3;
    if (byte + 8 <= br.length) [[likely]] {
        uint64_t v;
        std::memcpy(&v, br.data + byte, 8);
        return static_cast<uint32_t>(__builtin_bswap64(v) >> (32 - (br.pos & 7)));
    }
    return PeekBits32Tail(br);
}

inline void SkipBits(BitReader& br, uint32_t n) {
    // Positions far beyond the unit all read as zeros; keep the counter from
    // wrapping however long a damaged unit makes the decoder read on.
    const uint32_t limit = (br.length + 64) * 8;
    br.pos = br.pos + n > limit ? limit : br.pos + n;
}

inline uint32_t ReadBits(BitReader& br, uint32_t n) {
    if (n == 0) return 0;
    const uint32_t v = PeekBits32(br) >> (32 - n);
    SkipBits(br, n);
    return v;
}

inline uint32_t ReadBit(BitReader& br) {
    return ReadBits(br, 1);
}

inline uint32_t CountLeadingZeros32(uint32_t v) {
    return v == 0 ? 32 : static_cast<uint32_t>(__builtin_clz(v));
}

// ue(v). A code with 32 or more leading zeros cannot be read into 32 bits:
// it sets the error flag and yields 0xFFFFFFFF, which every range check
// refuses.
inline uint32_t ReadUe(BitReader& br) {
    const uint32_t peek = PeekBits32(br);
    const uint32_t zeros = CountLeadingZeros32(peek);
    if (zeros >= 32) {
        br.error = true;
        SkipBits(br, 32);
        return 0xFFFFFFFFu;
    }
    if (zeros < 16) {
        const uint32_t len = 2 * zeros + 1;
        SkipBits(br, len);
        return (peek >> (32 - len)) - 1;
    }
    SkipBits(br, zeros);
    const uint64_t value = ReadBits(br, zeros + 1);
    return static_cast<uint32_t>(value - 1);
}

inline int32_t ReadSe(BitReader& br) {
    const uint32_t k = ReadUe(br);
    if (k == 0xFFFFFFFFu) return INT32_MIN;
    return (k & 1) ? static_cast<int32_t>((k >> 1) + 1) : -static_cast<int32_t>(k >> 1);
}

// Whether RBSP data remain before the stop bit.
inline bool MoreRbspData(const BitReader& br) {
    const uint32_t end = 8 + br.bitLength;
    if (br.pos >= end) return false;
    if (end - br.pos > 8) return true;
    const uint32_t remaining = end - br.pos;
    const uint32_t last = br.data[(end >> 3) - 1];
    const uint32_t bits = last & ((1u << remaining) - 1);
    return bits != (1u << (remaining - 1));
}

inline void AlignToByte(BitReader& br) {
    SkipBits(br, (8 - (br.pos & 7)) & 7);
}

}  // namespace h264
