/*
 * Parses an RTP packet's headers into a view of its payload, without copying, and maps a payload
 * type to video, audio or data.
 */
#include "rtp/rtp_packet.h"

namespace strevo {

bool ParseRtpPacket(const uint8_t* packet, size_t length, RtpPacketView* out) {
    if (packet == nullptr || length < kRtpHeaderSize) return false;
    // These come from the first byte: bit 5 is the padding flag, bit 4 the extension flag, and the
    // low nibble the CSRC count. For example, 0xA1 means padding, no extension and one CSRC, which
    // gives a 16-byte header.
    const bool padding = (packet[0] & 0x20) != 0;
    const bool extension = (packet[0] & 0x10) != 0;
    const size_t csrcCount = packet[0] & 0x0F;
    size_t headerLength = kRtpHeaderSize + 4 * csrcCount;
    if (headerLength > length) return false;
    if (extension) {
        if (headerLength + 4 > length) return false;
        // The extension's length field counts 32-bit words. A length of 3 after a 12-byte header
        // gives 12 + 4 + 12 = 28 bytes.
        headerLength += 4 + 4 * size_t(ReadBe16(packet + headerLength + 2));
        if (headerLength > length) return false;
    }
    size_t payloadLength = length - headerLength;
    if (padding) {
        // The last byte counts the padding bytes, itself included. For length 100, header 16 and
        // pad 4, the payload is 80 bytes.
        const size_t pad = packet[length - 1];
        if (pad == 0 || pad > payloadLength) return false;
        payloadLength -= pad;
    }
    // The marker bit is masked off.
    out->payloadType = packet[1] & 0x7F;
    out->timeStamp = ReadBe32(packet + 4);
    out->payload = packet + headerLength;
    out->payloadLength = payloadLength;
    return true;
}

RtpPacketKind RtpKindOfPayloadType(int payloadType) {
    // Types missing from this list come back as kRtpKindNone.
    switch (payloadType) {
        case 96:
        case 34:
        case 31:
        case 102:
        case 103:
            return kRtpKindVideo;
        case 97:
        case 8:
        case 0:
        case 101:
        case 98:
            return kRtpKindAudio;
        case 100:
            return kRtpKindData;
        default:
            return kRtpKindNone;
    }
}

}  // namespace strevo
