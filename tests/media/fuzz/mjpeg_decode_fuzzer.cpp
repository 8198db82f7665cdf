// libFuzzer entry: any bytes through MjpegDec_Decode, twice on a decoder with
// small maxima (so that tables, the MCU total and both picture buffers carry
// over between calls), reading back the picture's corners.
#include <cstddef>
#include <cstdint>

#include "media/mjpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MjpegDecoder* decoder = [] {
        MjpegDecoderParams p{};
        p.maxWidth = 200;  // not whole MCUs on purpose
        p.maxHeight = 100;
        return MjpegDec_Create(&p);
    }();
    if (!decoder || size > (1u << 20)) return 0;
    volatile uint32_t sink = 0;
    for (int pass = 0; pass < 2; ++pass) {
        MjpegPicture pic{};
        if (MjpegDec_Decode(decoder, data, int32_t(size), 0, 0, &pic, 0) != 0) continue;
        const uint32_t lastRow = pic.height - 1,
                       lastChromaRow =
                           pic.sampling == 0 || pic.sampling == 3 ? lastRow / 2 : lastRow;
        const uint32_t lastCol = pic.width - 1,
                       lastChromaCol = pic.sampling <= 1 ? lastCol / 2 : lastCol;
        sink = sink + pic.y[lastRow * pic.yStride + lastCol] +
               pic.u[lastChromaRow * pic.uvStride + lastChromaCol] + pic.v[0];
    }
    return 0;
}
