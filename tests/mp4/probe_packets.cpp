/*
 * Runs ffprobe through popen and turns its compact, prefix-free output into raw text (Probe) or
 * into one Packet per packet (ProbePackets). MakeRelative then shifts the packets' decode times so
 * the first packet sits at zero. Md5 hashes bytes in memory into lower-case hex, the same form
 * ProbePackets keeps from ffprobe's data_hash after "MD5:". This lets a reader's packets be
 * compared with ffprobe's through Packet's operator==.
 */
#include "probe_packets.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace mp4test {

std::ostream& operator<<(std::ostream& os, const Packet& p) {
    return os << "{" << p.size << " " << p.time << (p.key ? " K " : " _ ") << p.md5 << "}";
}

std::string Md5(const uint8_t* data, size_t size) {
    static const int kShift[4][4] = {
        {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    uint32_t k[64];
    for (int i = 0; i < 64; ++i)
        k[i] = uint32_t(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    std::vector<uint8_t> m(data, data + size);
    // Padding is one 0x80 byte, then zeros until the length is 56 mod 64, then the bit length as 8
    // little-endian bytes. For example, 3 bytes pad to one 64-byte block, while 56 bytes need two.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 0; i < 8; ++i) m.push_back(uint8_t((uint64_t(size) * 8) >> (8 * i)));
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t at = 0; at < m.size(); at += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) {
            w[i] = uint32_t(m[at + 4 * i]) | uint32_t(m[at + 4 * i + 1]) << 8 |
                   uint32_t(m[at + 4 * i + 2]) << 16 | uint32_t(m[at + 4 * i + 3]) << 24;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f = 0;
            int g = 0;
            // There are four rounds of 16 steps, and each round has its own mixing function and
            // word order. For example, step 17 uses word (5·17+1)%16 = 6.
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            f += a + k[i] + w[g];
            a = d;
            d = c;
            c = b;
            const int s = kShift[i / 16][i % 4];
            // Rotates left by s. Every s in kShift is between 4 and 23, so neither shift is by 0
            // or 32.
            b += f << s | f >> (32 - s);
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    std::string hex;
    static const char kDigits[] = "0123456789abcdef";
    // The digest is the four state words, each low byte first, at two hex digits per byte, giving
    // 32 characters.
    for (uint32_t v : h) {
        for (int i = 0; i < 4; ++i) {
            const uint8_t byte = uint8_t(v >> (8 * i));
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
    }
    return hex;
}

void MakeRelative(std::vector<Packet>* packets) {
    // Walks from the back so element 0 is rebased last. Going forward would zero it first and
    // leave every later time unchanged. An empty vector is left as it is.
    for (size_t i = packets->size(); i-- > 0;) (*packets)[i].time -= (*packets)[0].time;
}

std::string Probe(const std::string& ffprobe, const std::string& args, const std::string& path) {
    const std::string command = ffprobe + " -v error " + args + " -of compact=p=0 " + path;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char line[512];
    // Reads at most 100000 fgets chunks of up to 511 characters each. A failed popen yields an
    // empty string.
    for (int n = 0; pipe != nullptr && n < 100000 && std::fgets(line, sizeof(line), pipe); ++n) {
        out += line;
    }
    if (pipe != nullptr) pclose(pipe);
    return out;
}

std::vector<Packet> ProbePackets(const std::string& ffprobe, const std::string& path,
                                 const std::string& selector, bool withKey) {
    const std::string command = ffprobe + " -v error -select_streams " + selector +
                                " -show_entries packet=size,dts,flags,data_hash"
                                " -show_data_hash MD5 -of compact=p=0 " +
                                path;
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<Packet> out;
    char line[1024];
    // A packet's fields may continue on a following line (after side data).
    for (int n = 0; pipe != nullptr && n < 1000000 && std::fgets(line, sizeof(line), pipe); ++n) {
        std::string text(line);
        // A line holding "size=" opens a new packet, and lines before the first one are dropped.
        // Later lines fill fields of the latest packet. For example,
        // "size=1234|dts=512|flags=K__|data_hash=MD5:ab" gives size 1234, time 512, key only when
        // withKey, and md5 "ab".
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
            // Keeps the text after the first ':'. With no ':', find gives npos, and npos+1 wraps
            // to 0, so the whole value is kept.
            if (key == "data_hash") p.md5 = value.substr(value.find(':') + 1);
        }
    }
    if (pipe != nullptr) pclose(pipe);
    MakeRelative(&out);
    return out;
}

}  // namespace mp4test
