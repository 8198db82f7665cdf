// Finds the first SPS NAL unit of an Annex-B stream and parses it with the
// decoder's own parser, within the decoder's largest limits.
#include "stream_size.h"

#include <cstddef>

#include "bit_reader.h"
#include "param_sets.h"

namespace h264tool {

namespace {

// The unit starting at begin (header byte first), emulation prevention
// removed, with room behind it for the reader's look-ahead.
std::vector<uint8_t> Unescape(const std::vector<uint8_t>& s, std::size_t begin, std::size_t end) {
    std::vector<uint8_t> out;
    for (std::size_t i = begin; i < end; ++i) {
        if (i >= begin + 2 && s[i] == 3 && s[i - 1] == 0 && s[i - 2] == 0) continue;
        out.push_back(s[i]);
    }
    return out;
}

std::size_t NextStartCode(const std::vector<uint8_t>& s, std::size_t from) {
    for (std::size_t i = from; i + 2 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) return i;
    return s.size();
}

}  // namespace

bool FirstSpsSize(const std::vector<uint8_t>& stream, StreamSize* size) {
    for (std::size_t start = NextStartCode(stream, 0); start < stream.size();) {
        const std::size_t begin = start + 3;
        const std::size_t next = NextStartCode(stream, begin);
        if (begin < next && (stream[begin] & 0x1F) == 7) {
            std::vector<uint8_t> unit = Unescape(stream, begin, next);
            while (unit.size() > 1 && unit.back() == 0) unit.pop_back();
            const uint32_t length = uint32_t(unit.size());
            unit.resize(unit.size() + 16, 0);
            h264::BitReader br{unit.data(), uint32_t(unit.size()), length, (length - 1) * 8, 8,
                               false};
            h264::SpsSlot sps{};
            if (h264::ParseSps(br, h264::ParamSetLimits{352, 256, 16}, &sps) == 0) {
                size->widthMbs = sps.width / 16;
                size->heightMbs = sps.frameHeight / 16;
                size->refFrames = sps.numRefFrames;
                return true;
            }
        }
        start = next;
    }
    return false;
}

}  // namespace h264tool
