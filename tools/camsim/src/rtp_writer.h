// RTP packets as the camera puts them on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace camsim {

struct RtpFields {
    int payloadType = 96;
    uint16_t sequence = 0;
    uint32_t timeStamp = 0;
    uint32_t ssrc = 0x51A7C0DE;
    bool extras = false;  // two CSRCs, a one-word extension and 3 bytes of padding
};

std::vector<uint8_t> MakeRtpPacket(const RtpFields& fields, const uint8_t* payload, size_t length);
// A 4-byte "$" prefix (channel, 16-bit length) or the private 8-byte header.
std::vector<uint8_t> DollarPrefix(uint8_t channel, uint32_t length);
std::vector<uint8_t> PrivatePrefix(uint32_t length);

}  // namespace camsim
