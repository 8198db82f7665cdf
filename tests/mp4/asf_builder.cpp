/*
 * Builds an ASF byte image as one string: a header object holding a file properties body and one
 * stream properties body, then a data object of fixed-size packets. Every object is a GUID, a
 * 64-bit little-endian size and its body, put together by Object from Le and Guid. The spec's
 * lengths cut or stretch each body while the size and length fields keep their own claimed values,
 * so a test can make fields and bytes disagree.
 */
#include "asf_builder.h"

#include <string>

namespace mp4test {
namespace {

// Little-endian, low byte first: Le(0x1234, 2) gives 0x34 then 0x12.
std::string Le(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
}

// With dashes dropped, the first three groups are written byte-reversed and the last eight bytes
// in text order.
std::string Guid(const char* text) {
    std::string hex;
    for (const char* p = text; *p; ++p) {
        if (*p != '-') hex += *p;
    }
    auto byte = [&](int i) { return char(std::stoi(hex.substr(size_t(i) * 2, 2), nullptr, 16)); };
    std::string g;
    for (int i : {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}) g += byte(i);
    return g;
}

// The size counts the 24 header bytes and the body; extra raises it without adding bytes.
std::string Object(const char* guid, const std::string& body, uint64_t extra = 0) {
    return Guid(guid) + Le(body.size() + 24 + extra, 8) + body;
}

}  // namespace

std::string BuildAsf(const AsfSpec& s) {
    std::string fileProperties = std::string(16, '\0') + Le(0, 8) + Le(0, 8) + Le(s.packets, 8) +
                                 Le(uint64_t(s.packets) * 400000 + 30000000, 8) + Le(0, 8) +
                                 Le(3000, 8) + Le(2, 4) + Le(s.packetSize, 4) +
                                 Le(s.packetSize, 4) + Le(64000, 4);
    // Truncates or zero-pads the body to the length the spec asks for.
    fileProperties.resize(s.filePropertiesLength);
    const std::string wave =
        (Le(6, 2) + Le(1, 2) + Le(8000, 4) + Le(8000, 4) + Le(1, 2) + Le(8, 2) + Le(0, 2))
            .substr(0, s.formatLength);
    const std::string stream = Guid("F8699E40-5B4D-11CF-A8FD-00805F5C442B") +
                               std::string(16, '\0') + Le(0, 8) + Le(s.formatLengthClaimed, 4) +
                               Le(0, 4) + Le(1, 2) + Le(0, 4) + wave;
    const std::string objects = Object("8CABDCA1-A947-11CF-8EE4-00C00C205365", fileProperties) +
                                Object("B7DC0791-A9B7-11CF-8EE6-00C00C205365", stream);
    const std::string header = Object("75B22630-668E-11CF-A6D9-00AA0062CE6C",
                                      Le(2, 4) + "\x01\x02" + objects, s.headerSizeHigh);
    std::string packets;
    for (int i = 0; i < s.packets; ++i) {
        std::string p = std::string("\x82\0\0", 3) + "\x08\x5d";
        // Fixed packet bytes come to 27, so by default pad = 200 - 27 - 100 = 73.
        const size_t fixed = 3 + 2 + 1 + 6 + 1 + 1 + 4 + 1 + 8;
        const size_t pad = s.packetSize - fixed - s.payload;
        // The length byte claims pad + padding while only pad zero bytes follow.
        p += char(pad + s.padding);
        p += Le(uint64_t(i) * 40, 4) + Le(40, 2);
        p += char(0x81);
        p += char(i);
        p += Le(0, 4) + char(8) + Le(s.objectSize, 4) + Le(3000 + uint64_t(i) * 40, 4);
        // Each packet's payload is filled with 'a' + i so a reader's object can be traced to its
        // packet.
        p += std::string(s.payload, char('a' + i));
        p += std::string(pad, '\0');
        packets += p;
    }
    const std::string data =
        Object("75B22636-668E-11CF-A6D9-00AA0062CE6C",
               std::string(16, '\0') + Le(s.packets, 8) + "\x01\x01" + packets, s.dataSizeHigh);
    return header + data;
}

}  // namespace mp4test
