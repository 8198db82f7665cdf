// The player's H.264 decoder: a handle-based interface that takes Annex-B
// bytes and hands out pictures that live in the decoder's own picture pool.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Creation parameters; only read during H264Dec_Create.
typedef struct H264DecoderParams {
    uint32_t reserved0;
    uint32_t reserved1;
    uint32_t maxWidthMbs;   // 2..352, otherwise 120
    uint32_t maxHeightMbs;  // 6..256 (frame height), otherwise 68
    uint32_t maxRefFrames;  // 0 becomes 4, above 16 becomes 16
    uint32_t flags;         // H264DEC_FLAG_*
    uint32_t reserved6;
} H264DecoderParams;

enum {
    H264DEC_FLAG_PICTURE_ORDER = 0x1,  // output by picture order with bumping
    H264DEC_FLAG_DEINTERLACE = 0x10,   // deinterlace field-coded output pictures
    H264DEC_FLAG_WORKERS = 0x20,       // decode slices on worker threads
};

// The private user-data SEI record handed out with pictures.
typedef struct PrivateUserData {
    uint32_t type;  // 240 once a private user-data payload was read, else 0
    uint32_t size;  // payload bytes, 0..255
    uint8_t* payload;
    uint32_t spare;
    uint8_t bytes[256];
} PrivateUserData;

// One output picture; the planes belong to the decoder and stay valid until
// the next H264Dec_Decode call.
typedef struct DecodedPicture {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    int32_t width;         // luma samples (PicWidthInMbs x 16)
    int32_t height;        // luma rows of the frame
    int32_t lumaStride;    // equals the width
    int32_t chromaStride;  // half the width
    int32_t cropLeft;      // cropping in luma samples
    int32_t cropRight;
    int32_t cropTop;
    int32_t cropBottom;
    int32_t poolIndex;
    int32_t parityHint;  // 0 none, 1 even frame_num, 2 odd frame_num
    int32_t incomplete;  // fewer macroblocks decoded than the picture has
    int32_t idr;
    int32_t reserved15;
    uint32_t timeStampLow;
    uint32_t timeStampHigh;
    int32_t poc;
    int32_t reserved19;
    PrivateUserData* userData;
} DecodedPicture;

typedef struct H264Decoder H264Decoder;

// Results of the decoding calls.
enum {
    H264DEC_PICTURE = 0,
    H264DEC_NEED_INPUT = -1,
    H264DEC_NO_PICTURE = -2,
    H264DEC_BAD_ARGUMENTS = -3,
};

enum {
    H264DEC_DECODE_FLUSH = 0x1,
    // The data end a picture (the caller cut the stream at its access units):
    // once they are used up, their last NAL unit is decoded and the picture
    // stored at once, rather than when the next picture's first slice comes.
    // A live picture then leaves with its own call; the references stay.
    H264DEC_DECODE_PICTURE_END = 0x2,
};

H264Decoder* H264Dec_Create(const H264DecoderParams* params);
void H264Dec_Destroy(H264Decoder* decoder);
int32_t H264Dec_Decode(H264Decoder* decoder, const uint8_t* data, uint32_t length,
                       uint32_t timeStampLow, uint32_t timeStampHigh, DecodedPicture* picture,
                       uint32_t flags);
int32_t H264Dec_DecodeImmediate(H264Decoder* decoder, const uint8_t* data, uint32_t length,
                                uint32_t timeStampLow, uint32_t timeStampHigh,
                                DecodedPicture* picture);
int32_t H264Dec_PopOutput(H264Decoder* decoder, DecodedPicture* picture);
int32_t H264Dec_SkipOutput(H264Decoder* decoder, DecodedPicture* picture);
int32_t H264Dec_EnhanceLuma(H264Decoder* decoder, DecodedPicture* picture, int32_t level);
// Level 4 and above choose the SIMD kernel set, lower levels the portable
// one; a caller may force the portable set on any processor with level 2.
void H264Dec_SelectKernels(H264Decoder* decoder, int32_t processorLevel);
void H264Dec_Reset(H264Decoder* decoder);
// Reads the first sequence parameter set of Annex-B bytes, so that a caller
// can make an instance of the size its stream needs: words 2 to 4 of
// `params` receive the stream's width and frame height in macroblocks and
// its reference frames (the other words are left as they are), `offset`
// (may be NULL) the position of the unit's start code 00 00 01. Returns
// H264DEC_PICTURE when one was found, H264DEC_NEED_INPUT when the bytes hold
// no sequence parameter set that the largest instance accepts, and
// H264DEC_BAD_ARGUMENTS for NULL data or parameters.
int32_t H264Dec_ReadStreamLimits(const uint8_t* data, uint32_t length, H264DecoderParams* params,
                                 uint32_t* offset);

// Processor level: 0 no MMX, 1 MMX, 2 MMX+CMOV, 3 SSE, 4 SSE2, 5 SSE3.
int32_t DetectCpuLevel(void);

#ifdef __cplusplus
}
#endif
