// The 4 bytes in front of every speech frame: 00 01, the payload length in
// 16-bit words (one byte, 0..255), 00.
#pragma once

#include <cstdint>

struct SpeechFrameHeader {
    uint8_t zero;
    uint8_t kind;  // 0x01: speech
    uint8_t words;
    uint8_t zero2;
};

static_assert(sizeof(SpeechFrameHeader) == 4, "four bytes");

constexpr uint32_t kSpeechHeaderBytes = 4;
// The largest payload the one-byte word count can describe.
constexpr uint32_t kSpeechMaxPayloadBytes = 255u * 2u;

// True when the header can state a payload of this many bytes exactly.
constexpr bool SpeechPayloadFits(uint32_t payloadBytes) {
    return payloadBytes > 0 && (payloadBytes & 1u) == 0 && payloadBytes <= kSpeechMaxPayloadBytes;
}

// Writes the header for a payload that SpeechPayloadFits; false otherwise,
// with nothing written.
inline bool WriteSpeechFrameHeader(uint8_t* out, uint32_t payloadBytes) {
    if (!SpeechPayloadFits(payloadBytes)) return false;
    out[0] = 0x00;
    out[1] = 0x01;
    out[2] = static_cast<uint8_t>(payloadBytes / 2u);
    out[3] = 0x00;
    return true;
}
