// Cropped planar 4:2:0 form of a decoded picture, as written by the decode
// tool and checksummed by the tests.
#pragma once

#include <string>
#include <vector>

#include "h264dec.h"

namespace h264tool {

// Y, then U, then V of the cropped picture.
std::vector<uint8_t> CroppedI420(const DecodedPicture& picture);
std::string PictureMd5(const DecodedPicture& picture);

// Decodes a whole Annex-B buffer with the given decoder and calls `sink` for
// every output picture in order; returns the number of pictures.
template <typename Sink>
int DecodeAll(H264Decoder* decoder, const std::vector<uint8_t>& stream, Sink&& sink) {
    DecodedPicture picture{};
    int count = 0;
    const uint8_t* data = stream.data();
    uint32_t length = static_cast<uint32_t>(stream.size());
    for (;;) {
        const int32_t r = H264Dec_Decode(decoder, data, length, 0, 0, &picture, 0);
        data = nullptr;
        length = 0;
        if (r != H264DEC_PICTURE) break;
        sink(picture);
        ++count;
    }
    while (H264Dec_Decode(decoder, nullptr, 0, 0, 0, &picture, H264DEC_DECODE_FLUSH) ==
           H264DEC_PICTURE) {
        sink(picture);
        ++count;
    }
    return count;
}

}  // namespace h264tool
