// The decoder's own reading of the stream's first sequence parameter set,
// within its largest limits.
#include "stream_size.h"

#include "h264dec.h"

namespace h264tool {

bool FirstSpsSize(const std::vector<uint8_t>& stream, StreamSize* size) {
    H264DecoderParams sps{};
    if (H264Dec_ReadStreamLimits(stream.data(), uint32_t(stream.size()), &sps, nullptr) != 0)
        return false;
    size->widthMbs = sps.maxWidthMbs;
    size->heightMbs = sps.maxHeightMbs;
    size->refFrames = sps.maxRefFrames;
    return true;
}

}  // namespace h264tool
