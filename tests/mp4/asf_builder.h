// Hand-made ASF files: one A-law audio stream and fixed-size packets each
// holding one single-payload object, with the fields a test wants to break.
#pragma once

#include <cstdint>
#include <string>

namespace mp4test {

struct AsfSpec {
    uint32_t filePropertiesLength = 80;  // body bytes of the file properties
    uint32_t formatLength = 18;          // bytes of the wave format given
    uint32_t formatLengthClaimed = 18;   // the length field of it
    uint64_t headerSizeHigh = 0;         // added to the header object's size
    uint64_t dataSizeHigh = 0;           // added to the data object's size
    uint32_t packetSize = 200;
    uint32_t objectSize = 100;  // claimed in the replicated data
    uint32_t payload = 100;     // bytes of the object in the packet
    uint8_t padding = 0;        // extra padding claimed beyond the real one
    int packets = 3;
};

std::string BuildAsf(const AsfSpec& spec);

}  // namespace mp4test
