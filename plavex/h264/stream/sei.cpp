// The encoder's private SEI messages: field-parity hint and user data.
#include <cstring>

#include "decoder.h"
#include "slice_header_parse.h"

namespace h264 {

namespace {
constexpr uint32_t kParityHintPayload = 0xE0;
constexpr uint32_t kUserDataPayload = 0xF0;
}  // namespace

// Only the first message is read, its type, size and first payload byte as
// single bytes.
uint32_t ParsePrivateSei(H264Decoder& d) {
    BitReader& br = d.scan.br;
    const uint32_t type = ReadBits(br, 8);
    const uint32_t size = ReadBits(br, 8);
    if (type == kParityHintPayload && size == 1) {
        d.parityHintFlag = ReadBits(br, 8) & 1;
    } else if (type == kUserDataPayload) {
        // Payload bytes start after the header, type and size bytes; never
        // take more than the unit holds, and a size of 0 is an empty record.
        const uint32_t available = br.length > 3 ? br.length - 3 : 0;
        const uint32_t count = size < available ? size : available;
        std::memcpy(d.userData.bytes, br.data + 3, count);
        d.userData.type = kUserDataPayload;
        d.userData.size = count;
        d.userData.payload = d.userData.bytes;
    }
    return 0;
}

}  // namespace h264
