// ffprobe's packets of one stream as the oracle of the file readers: size,
// decode time, key flag and the Adler-32 of the bytes (as ffprobe hashes
// them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace mp4test {

struct Packet {
    uint32_t size = 0;
    int64_t time = 0;  // relative to the stream's first packet
    bool key = false;
    uint32_t adler = 0;
    bool operator==(const Packet& o) const {
        return size == o.size && time == o.time && key == o.key && adler == o.adler;
    }
};

std::ostream& operator<<(std::ostream& os, const Packet& p);
uint32_t Adler32(const uint8_t* data, size_t size);
// selector as ffprobe's -select_streams takes it ("v:0", "1"); key flags
// kept only when withKey.
std::vector<Packet> ProbePackets(const std::string& ffprobe, const std::string& path,
                                 const std::string& selector, bool withKey);
// Times made relative to the first packet's.
void MakeRelative(std::vector<Packet>* packets);

}  // namespace mp4test
