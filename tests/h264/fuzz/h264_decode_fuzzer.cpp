// libFuzzer entry: any bytes through H264Dec_Decode in both output modes,
// with and without slice workers (the first byte chooses), fed in two calls so that NAL units span
// calls, each call taken to end a picture or not (the first byte's bit 2), then flushed and
// drained; and through the stream-limits reader that callers size instances with.
#include <cstddef>
#include <cstdint>

#include "h264dec.h"

namespace {

H264Decoder* MakeDecoder(uint32_t flags) {
    H264DecoderParams p{};
    p.maxWidthMbs = 22;  // CIF: the seeds' size, and quick to reset
    p.maxHeightMbs = 18;
    p.maxRefFrames = 4;
    p.flags = flags;
    return H264Dec_Create(&p);
}

void Drain(H264Decoder* d, const uint8_t* data, uint32_t length, uint32_t flags) {
    DecodedPicture pic{};
    volatile uint32_t sink = 0;
    auto touch = [&] {
        // Reads the picture's corners, so that handing out stale or short
        // planes shows up in the sanitizers.
        sink = sink + pic.y[0] + pic.u[0] + pic.v[0];
        if (pic.width > 0 && pic.height > 0)
            sink = sink + pic.y[(pic.height - 1) * pic.lumaStride + pic.width - 1];
    };
    while (H264Dec_Decode(d, data, length, 0, 0, &pic, flags) == H264DEC_PICTURE) {
        touch();
        data = nullptr;
        length = 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static H264Decoder* decoders[4] = {
        MakeDecoder(0), MakeDecoder(H264DEC_FLAG_PICTURE_ORDER), MakeDecoder(H264DEC_FLAG_WORKERS),
        MakeDecoder(H264DEC_FLAG_PICTURE_ORDER | H264DEC_FLAG_WORKERS)};
    if (size < 1 || size > (1u << 20)) return 0;
    H264DecoderParams limits{};
    uint32_t offset = 0;
    if (H264Dec_ReadStreamLimits(data, uint32_t(size), &limits, &offset) == H264DEC_PICTURE &&
        (offset >= size || limits.maxWidthMbs > 352 || limits.maxHeightMbs > 256))
        __builtin_trap();
    H264Decoder* d = decoders[data[0] & 3];
    if (!d) return 0;
    H264Dec_Reset(d);
    const uint32_t length = uint32_t(size - 1), half = length / 2;
    const uint32_t end = (data[0] & 4) != 0 ? H264DEC_DECODE_PICTURE_END : 0;
    Drain(d, data + 1, half, end);
    Drain(d, data + 1 + half, length - half, end);
    Drain(d, nullptr, 0, H264DEC_DECODE_FLUSH);
    return 0;
}
