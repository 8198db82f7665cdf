// Little-endian fields, FourCCs and the code tables shared by the AVI reader
// and writer.
#pragma once

#include <cstdint>

namespace plavex::media {

constexpr uint32_t FourCc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

inline uint32_t GetLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t GetLe16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint64_t GetLe64(const uint8_t* p) {
    return uint64_t(GetLe32(p)) | uint64_t(GetLe32(p + 4)) << 32;
}
inline void PutLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Container audio code (ContainerAudioInfo::codec) of a WAVE format tag; 10
// for a tag outside the table.
uint32_t AudioCodeFromTag(uint16_t tag);
// The tag of the last table row that carries code; 0 when none does.
uint16_t AudioTagFromCode(uint32_t code);
// Codec family (0 H.264, 1 MPEG-4 visual, 2 JPEG, 3 other) of a handler FourCC.
uint32_t VideoFamilyFromFourCc(uint32_t fourCc);

// Chunk kinds of ClassifyChunkId.
enum ChunkKind : uint32_t {
    kChunkOther = 0,
    kChunkAudio = 1,
    kChunkVideo = 2,
    kChunkRawVideo = 3,
    kChunkPalette = 4,
    kChunkIndexOfStream = 5,
    kChunkDd = 7,
    kChunkSt = 8,
    kChunkSb = 9,
    kChunkCh = 10,
    kChunkIx = 11,
    kChunkJunk = 13,
    kChunkRes = 14,
    kChunkRiff = 15,
    kChunkList = 23,
    kChunkIdx1 = 24,
    kChunkRec = 25,
};

struct ChunkClass {
    uint32_t kind;
    uint32_t stream;
};
ChunkClass ClassifyChunkId(uint32_t id);

}  // namespace plavex::media
