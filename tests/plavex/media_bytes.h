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

inline void Put32(Bytes& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
}
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put64(Bytes& b, uint64_t v) {
    Put32(b, uint32_t(v));
    Put32(b, uint32_t(v >> 32));
}
inline void PutText(Bytes& b, const char* s) {
    for (; *s != 0; ++s) b.push_back(uint8_t(*s));
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
inline uint32_t Get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
inline std::string Text(const Bytes& b, size_t at, size_t n = 4) {
    return std::string(b.begin() + long(at), b.begin() + long(at + n));
}
inline Bytes ReadFile(const std::string& path) {
    Bytes b;
    plat::ReadWholeFile(path, &b);
    return b;
}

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
    while (chunks.size() < limit && AviReader_ReadChunk(reader, &f) == 0) {
        chunks.push_back({f.chunkKind, f.streamNumber, f.keyFlag,
                          uint64_t(f.timeStampHigh) << 32 | f.timeStampLow,
                          Bytes(f.data, f.data + f.size)});
    }
    return chunks;
}

}  // namespace plavextest
