// The decoder size a stream needs, from its first sequence parameter set.
#pragma once

#include <cstdint>
#include <vector>

namespace h264tool {

struct StreamSize {
    uint32_t widthMbs;
    uint32_t heightMbs;  // frame macroblock rows
    uint32_t refFrames;
};

// False when the stream has no sequence parameter set the decoder accepts.
bool FirstSpsSize(const std::vector<uint8_t>& stream, StreamSize* size);

}  // namespace h264tool
