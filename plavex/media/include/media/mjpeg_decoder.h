// Entry points and records of the MJPEG picture decoder.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct MjpegDecoderParams {
    uint32_t reserved0;
    uint32_t reserved1;
    uint32_t maxWidth;   // 16..4096, otherwise 2048
    uint32_t maxHeight;  // 16..4096, otherwise 2048
    uint32_t reserved4;
    uint32_t reserved5;
    uint32_t reserved6;
};

struct MjpegPicture {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    uint32_t width;
    uint32_t height;
    uint32_t yStride;
    uint32_t uvStride;
    uint32_t sampling;  // 0 4:2:0, 1 4:2:2, 2 4:4:4, 3 4:4:0, 4 grey, 5 error
    uint32_t reserved[6];
};

struct MjpegDecoder;

MjpegDecoder* MjpegDec_Create(const MjpegDecoderParams* params);
// 0 picture decoded, -2 NULL argument, -1 any other failure. The planes stay
// valid until the next call on the same decoder.
int32_t MjpegDec_Decode(MjpegDecoder* decoder, const uint8_t* data, int32_t length,
                        uint32_t timeStampLow, uint32_t timeStampHigh, MjpegPicture* picture,
                        int32_t zero);
void MjpegDec_Destroy(MjpegDecoder* decoder);

}  // extern "C"

static_assert(sizeof(MjpegDecoderParams) == 28, "seven words");
static_assert(offsetof(MjpegDecoderParams, maxWidth) == 8, "width is word 2");
static_assert(sizeof(void*) != 4 || sizeof(MjpegPicture) == 56, "fourteen words");
static_assert(sizeof(void*) != 4 || offsetof(MjpegPicture, width) == 12, "width is word 3");
static_assert(sizeof(void*) != 4 || offsetof(MjpegPicture, sampling) == 28, "format is word 7");
