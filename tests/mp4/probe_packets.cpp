#include "probe_packets.h"

#include <cstdio>
#include <sstream>

namespace mp4test {

std::ostream& operator<<(std::ostream& os, const Packet& p) {
    return os << "{" << p.size << " " << p.time << (p.key ? " K " : " _ ") << std::hex << p.adler
              << std::dec << "}";
}

uint32_t Adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void MakeRelative(std::vector<Packet>* packets) {
    for (size_t i = packets->size(); i-- > 0;) (*packets)[i].time -= (*packets)[0].time;
}

std::vector<Packet> ProbePackets(const std::string& ffprobe, const std::string& path,
                                 const std::string& selector, bool withKey) {
    const std::string command = ffprobe + " -v error -select_streams " + selector +
                                " -show_entries packet=size,dts,flags,data_hash"
                                " -show_data_hash adler32 -of compact=p=0 " +
                                path;
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<Packet> out;
    char line[1024];
    // A packet's fields may continue on a following line (after side data).
    for (int n = 0; pipe != nullptr && n < 1000000 && std::fgets(line, sizeof(line), pipe); ++n) {
        std::string text(line);
        if (text.find("size=") != std::string::npos) out.emplace_back();
        if (out.empty()) continue;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        Packet& p = out.back();
        std::istringstream fields(text);
        for (std::string field; std::getline(fields, field, '|');) {
            const size_t eq = field.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
            if (key == "size") p.size = uint32_t(std::stoul(value));
            if (key == "dts") p.time = std::stoll(value);
            if (key == "flags") p.key = withKey && value[0] == 'K';
            if (key == "data_hash") p.adler = uint32_t(std::stoul(value.substr(8), nullptr, 16));
        }
    }
    if (pipe != nullptr) pclose(pipe);
    MakeRelative(&out);
    return out;
}

}  // namespace mp4test
