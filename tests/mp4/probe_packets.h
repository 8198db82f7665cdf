// ffprobe's packets of one stream as the oracle of the file readers: size,
// decode time, key flag and the MD5 of the bytes as ffprobe prints it.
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
    std::string md5;
    bool operator==(const Packet& o) const {
        return size == o.size && time == o.time && key == o.key && md5 == o.md5;
    }
};

std::ostream& operator<<(std::ostream& os, const Packet& p);
// Lower-case hex digits of the bytes' MD5.
std::string Md5(const uint8_t* data, size_t size);
// selector as ffprobe's -select_streams takes it ("v:0", "1"); key flags
// kept only when withKey.
std::vector<Packet> ProbePackets(const std::string& ffprobe, const std::string& path,
                                 const std::string& selector, bool withKey);
// ffprobe's compact output (no section names) for the given entries of
// the file, e.g. "-show_entries format_tags=major_brand".
std::string Probe(const std::string& ffprobe, const std::string& args, const std::string& path);
// Times made relative to the first packet's.
void MakeRelative(std::vector<Packet>* packets);

}  // namespace mp4test
