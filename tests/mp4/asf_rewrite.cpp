/*
 * Rewrites an ASF byte string in one of two ways. The first copies the header, zeroes a 32-bit
 * field found at a fixed distance after the kFileProperties GUID, and re-emits each fixed-stride
 * data packet at its own length, with its padding dropped and a 16-bit length written in. The
 * second overwrites every entry of the last kSimpleIndex object with one packet number. Both
 * return "" when the bytes they expect are not found.
 */
#include "asf_rewrite.h"

#include <cstring>
#include <vector>

namespace mp4test {
namespace {

// Builds the value from the highest byte down: at 0 over "\x34\x12" with 2 bytes gives 0x1234. The
// caller keeps at + bytes inside s.
uint64_t Le(const std::string& s, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

// Overwrites bytes that already exist, lowest byte first; s never grows.
void PutLe(std::string* s, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) (*s)[at + size_t(i)] = char(v >> (8 * i));
}

// Two hex digits make each byte, in the order written, so the result is matched as raw bytes by
// find.
std::string Guid(const char* hex) {
    std::string out;
    for (size_t i = 0; hex[i] != 0; i += 2) {
        out += char(std::stoi(std::string(hex + i, 2), nullptr, 16));
    }
    return out;
}

const std::string kFileProperties = Guid("A1DCAB8C47A9CF118EE400C00C205365");
const std::string kSimpleIndex = Guid("90080033B1E5CF1189F400A0C90349CB");

// A two-bit length type: 0, 1 and 2 are already byte counts, and 3 stands for four bytes.
int VarBytes(int type) {
    return type == 3 ? 4 : type;
}

}  // namespace

std::string WithPacketsOfTheirOwnLength(const std::string& asf) {
    const size_t headerSize = size_t(Le(asf, 16, 8));
    const size_t props = asf.find(kFileProperties);
    if (props == std::string::npos || props > headerSize) return "";
    std::string out = asf.substr(0, headerSize);
    // Sizes 0 to the largest: each packet gives its own.
    const size_t minAt = props + 24 + 16 + 8 + 8 + 8 + 8 + 8 + 8 + 4;
    const uint32_t packetSize = uint32_t(Le(asf, minAt, 4));
    PutLe(&out, minAt, 0, 4);
    const size_t dataAt = headerSize;
    const uint64_t packets = Le(asf, dataAt + 40, 8);
    std::string data = asf.substr(dataAt, 50);
    for (uint64_t n = 0; n < packets; ++n) {
        // Source packets sit back to back after the data object's 50-byte heading.
        const size_t at = dataAt + 50 + size_t(n) * packetSize;
        const uint8_t ecc = uint8_t(asf[at]);
        if ((ecc & 0x80) == 0) return "";
        // The low nibble of the first byte counts the bytes between it and the flags byte.
        const size_t flagsAt = at + 1 + (ecc & 0x0F);
        const uint8_t flags = uint8_t(asf[flagsAt]);
        // Any file that sets bits 5–6 or 1–2 of the flags is refused.
        if (((flags >> 5) & 3) != 0 || ((flags >> 1) & 3) != 0) return "";
        const int paddingBytes = VarBytes((flags >> 3) & 3);
        const size_t paddingAt = flagsAt + 2;
        const uint32_t padding = uint32_t(Le(asf, paddingAt, paddingBytes));
        const size_t bodyAt = paddingAt + size_t(paddingBytes) + 6;
        // The body ends where the padding begins. With a 3200-byte stride and 200 bytes of
        // padding, it ends 3000 bytes past at.
        const size_t bodyEnd = at + packetSize - padding;
        std::string packet = asf.substr(at, flagsAt - at);
        // Bits 3–4 cleared drop the padding field. Bit 6 set selects a two-byte length.
        packet += char((flags & ~0x18) | 0x40);  // a word of length, no padding field
        packet += asf[flagsAt + 1];
        packet += "  ";  // the length, set below
        packet += asf.substr(paddingAt + size_t(paddingBytes), 6);
        packet += asf.substr(bodyAt, bodyEnd - bodyAt);
        // The length covers the whole rewritten packet and is written right after the two flag
        // bytes.
        PutLe(&packet, flagsAt - at + 2, packet.size(), 2);
        data += packet;
    }
    // The data object's 64-bit size at offset 16 becomes the new total.
    PutLe(&data, 16, data.size(), 8);
    out += data;
    out += asf.substr(dataAt + 50 + size_t(packets) * packetSize);
    // The 64-bit file size after the GUID in kFileProperties is reset to the rewritten length.
    PutLe(&out, props + 24 + 16, out.size(), 8);
    return out;
}

std::string WithIndexPointingAt(const std::string& asf, uint32_t packet) {
    std::string out = asf;
    const size_t at = out.rfind(kSimpleIndex);
    if (at == std::string::npos) return "";
    const uint32_t count = uint32_t(Le(out, at + 24 + 28, 4));
    // Each 6-byte entry gets the packet in its first 4 bytes; the last 2 bytes keep their value.
    for (uint32_t i = 0; i < count; ++i) PutLe(&out, at + 24 + 32 + size_t(i) * 6, packet, 4);
    return out;
}

}  // namespace mp4test
