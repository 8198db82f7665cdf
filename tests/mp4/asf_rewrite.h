// ffmpeg's ASF files made over into what its muxer never writes: packets
// each of its own length (padding dropped, a length field added), and a
// simple index pointed elsewhere. The media objects stay byte for byte.
#pragma once

#include <cstdint>
#include <string>

namespace mp4test {

// Packets of their own length; "" when the file is not as ffmpeg writes it.
std::string WithPacketsOfTheirOwnLength(const std::string& asf);
// Every simple index entry naming the given packet.
std::string WithIndexPointingAt(const std::string& asf, uint32_t packet);

}  // namespace mp4test
