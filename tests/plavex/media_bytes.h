// Byte builders for container fixtures, and reading a whole container back
// through the readers' entry points.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "media/container.h"
#include "platform/file.h"

namespace plavextest {

using Bytes = std::vector<uint8_t>;

// Little-endian: 0x11223344 appends 44 33 22 11.
inline void Put32(Bytes& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
}
// Writes only the low 16 bits, low byte first.
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Low 32-bit word first, which keeps the whole value little-endian.
inline void Put64(Bytes& b, uint64_t v) {
    Put32(b, uint32_t(v));
    Put32(b, uint32_t(v >> 32));
}
// The terminating zero is not appended.
inline void PutText(Bytes& b, const char* s) {
    for (; *s != 0; ++s) b.push_back(uint8_t(*s));
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// Reverses Put32. The caller must ensure at + 3 is in range.
inline uint32_t Get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
// n bytes starting at at; the default of four reads one chunk tag.
inline std::string Text(const Bytes& b, size_t at, size_t n = 4) {
    return std::string(b.begin() + long(at), b.begin() + long(at + n));
}
// ReadWholeFile's result is not checked; b holds whatever that call left in it.
inline Bytes ReadFile(const std::string& path) {
    Bytes b;
    plat::ReadWholeFile(path, &b);
    return b;
}

// The recorded-stream layouts: the Tz264 header of a recording of one
// channel, and the video and audio chunks (padded to 8 bytes).
inline Bytes TzHeader(uint8_t channel) {
    Bytes h(512, 0);
    h[40] = 10, h[41] = 0, h[42] = 5;
    h[46] = 10, h[47] = 2, h[48] = 0;
    h[56] = 1;
    h[57] = 16;
    h[64] = 0x40, h[65] = 0x1F;  // 8000 Hz
    std::memcpy(h.data() + 80, "KVTP37WQ_6_H", 12);
    // channel & 3 selects one of four 40-byte entries: channel 5 uses entry 1, offsets 141 and
    // 142.
    h[101 + 40 * (channel & 3)] = 0xE0 | 25;  // the low 5 bits count
    h[102 + 40 * (channel & 3)] = 2;          // 352 x 288
    return h;
}

inline Bytes VideoChunk(char channel, bool key, const Bytes& payload, uint64_t us,
                        uint32_t extra = 0, uint32_t sizeClaim = 0xFFFFFFFF) {
    Bytes c;
    c.reserve(32 + payload.size() + (extra & 0xFFFF));
    // An eight-byte tag whose first byte is replaced by the channel. The size, extra and 64-bit
    // time follow, for a 24-byte header.
    PutText(c, key ? "?0dcH264" : "?1dcH264");
    c[0] = uint8_t(channel);
    // The all-ones default means the real payload size. Any other value is written as given, so a
    // fixture can claim a wrong size.
    Put32(c, sizeClaim != 0xFFFFFFFF ? sizeClaim : uint32_t(payload.size()));
    Put32(c, extra);
    Put64(c, us);
    // The low 16 bits of extra give the count of 0xEE filler bytes between the header and the
    // payload.
    c.insert(c.end(), extra & 0xFFFF, 0xEE);
    c.insert(c.end(), payload.begin(), payload.end());
    // Padding depends on the payload length only: 13 bytes get 3 zeros, 16 get none.
    c.resize(c.size() + ((8 - payload.size() % 8) % 8), 0);
    return c;
}

inline Bytes AudioChunk(char channel, char codec, const Bytes& payload,
                        uint32_t sizeClaim = 0xFFFFFFFF) {
    Bytes c;
    c.reserve(16 + payload.size());
    // A four-byte tag whose first two bytes become the channel and codec, followed by the size,
    // for an eight-byte header.
    PutText(c, "??wb");
    c[0] = uint8_t(channel);
    c[1] = uint8_t(codec);
    Put32(c, sizeClaim != 0xFFFFFFFF ? sizeClaim : uint32_t(payload.size()));
    c.insert(c.end(), payload.begin(), payload.end());
    c.resize(c.size() + ((8 - payload.size() % 8) % 8), 0);
    return c;
}

// One chunk as the reader reports it. The defaulted comparison checks every field, payload bytes
// included.
struct Chunk {
    uint32_t kind;
    uint32_t stream;
    uint32_t key;
    uint64_t timeStamp;
    Bytes payload;
    bool operator==(const Chunk&) const = default;
};

// Every chunk an AVI reader hands out until it stops.
inline std::vector<Chunk> ReadAviChunks(AviReaderContext reader, size_t limit = 100000) {
    std::vector<Chunk> chunks;
    ContainerFrame f;
    // Stops at the first nonzero return or at limit chunks. Each payload is copied out of the
    // frame, and the timestamp joins its high and low halves.
    while (chunks.size() < limit && AviReader_ReadChunk(reader, &f) == 0) {
        chunks.push_back({f.chunkKind, f.streamNumber, f.keyFlag,
                          uint64_t(f.timeStampHigh) << 32 | f.timeStampLow,
                          Bytes(f.data, f.data + f.size)});
    }
    return chunks;
}

}  // namespace plavextest
