/*
 * Serialises RTP packets and the stream framings that precede them on a TCP connection.
 * MakeRtpPacket writes a 12-byte big-endian header and the payload. With extras set, it adds two
 * CSRCs, a one-word header extension and trailing padding, for 28 + length + 3 bytes.
 */
#include "rtp_writer.h"

namespace camsim {

namespace {
void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
}  // namespace

std::vector<uint8_t> MakeRtpPacket(const RtpFields& f, const uint8_t* payload, size_t length) {
    std::vector<uint8_t> out;
    // 0x80 is RTP version 2 with the marker bit clear. The payload type is cut to its 7 bits.
    uint8_t first = 0x80;
    if (f.extras) first |= 0x20 | 0x10 | 2;  // padding, extension, two CSRCs
    out.push_back(first);
    out.push_back(uint8_t(f.payloadType & 0x7F));
    out.push_back(uint8_t(f.sequence >> 8));
    out.push_back(uint8_t(f.sequence));
    PutBe32(out, f.timeStamp);
    PutBe32(out, f.ssrc);
    if (f.extras) {
        PutBe32(out, 0x11111111);
        PutBe32(out, 0x22222222);
        // 0xBEDE marks the one-byte-header form of RTP header extensions. A length of 1 means one
        // 32-bit word follows.
        out.insert(out.end(), {0xBE, 0xDE, 0x00, 0x01});
        PutBe32(out, 0xCAFEF00D);
    }
    out.insert(out.end(), payload, payload + length);
    // The last padding byte gives the padding length, 3, which counts itself.
    if (f.extras) out.insert(out.end(), {0x00, 0x00, 0x03});
    return out;
}

std::vector<uint8_t> DollarPrefix(uint8_t channel, uint32_t length) {
    // Only the low 16 bits of length are kept.
    return {'$', channel, uint8_t(length >> 8), uint8_t(length)};
}

// Four tag bytes and a 32-bit big-endian length give the 8-byte private header.
std::vector<uint8_t> PrivatePrefix(uint32_t length) {
    std::vector<uint8_t> out = {'Q', 'X', 'V', 'R'};
    PutBe32(out, length);
    return out;
}

}  // namespace camsim
