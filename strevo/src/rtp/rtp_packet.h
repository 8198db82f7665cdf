// One RTP packet as the camera sends it: the fixed 12-byte header, then any
// CSRC list and header extension, the payload, and optional padding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strevo {

constexpr size_t kRtpHeaderSize = 12;

enum RtpPacketKind : int {
    kRtpKindNone = -1,
    kRtpKindVideo = 0,
    kRtpKindAudio = 1,
    kRtpKindData = 2,
};

struct RtpPacketView {
    int payloadType = 0;
    uint32_t timeStamp = 0;
    const uint8_t* payload = nullptr;
    size_t payloadLength = 0;
};

// False when the packet is shorter than its own headers say (or than 12
// bytes) or its padding count does not fit; such a packet is dropped.
bool ParseRtpPacket(const uint8_t* packet, size_t length, RtpPacketView* out);

// The medium of a payload type (the camera's fixed table).
RtpPacketKind RtpKindOfPayloadType(int payloadType);

inline uint32_t ReadBe16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}
inline uint32_t ReadBe32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace strevo
