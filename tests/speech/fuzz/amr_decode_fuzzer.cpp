// libFuzzer target of the AMR-NB decoder: the first byte picks the layout;
// the rest is decoded frame by frame in that layout, and as a packet of
// storage frames.
#include <cstddef>
#include <cstdint>

#include "media/amr_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int format = data[0] % 3;
    ++data;
    --size;
    static auto decoder = amr::Decoder::Create();
    int16_t samples[AMR_FRAME_SAMPLES * 8];
    size_t at = 0;
    while (at < size) {
        const int length = amr::FrameBytes(format, amr::FrameType(format, data[at]));
        decoder->Decode(data + at, size - at, samples, format);
        at += length > 0 ? static_cast<size_t>(length) : 1;
    }
    amr::DecodePacket(*decoder, data, size, samples, 8);
    return 0;
}
