// The H264Dec_* interface: argument checks and calls into the instance.
#include "decode_loop.h"
#include "decoder_instance.h"
#include "h264dec.h"
#include "output_postprocess.h"
#include "output_ring.h"
#include "platform/cpu_level.h"
#include "stream_limits.h"

extern "C" {

int32_t DetectCpuLevel(void) {
    return plat::ProcessorLevel();
}

H264Decoder* H264Dec_Create(const H264DecoderParams* params) {
    if (!params) return nullptr;
    // The detected processor level is handed to the new instance.
    return h264::CreateDecoder(*params, DetectCpuLevel());
}

void H264Dec_Destroy(H264Decoder* decoder) {
    h264::DestroyDecoder(decoder);
}

int32_t H264Dec_Decode(H264Decoder* decoder, const uint8_t* data, uint32_t length,
                       uint32_t timeStampLow, uint32_t timeStampHigh, DecodedPicture* picture,
                       uint32_t flags) {
    if (!decoder || !picture) return H264DEC_BAD_ARGUMENTS;
    // The plane pointers are cleared first, so they stay null unless the decode sets them.
    picture->y = picture->u = picture->v = nullptr;
    return h264::Decode(*decoder, data, length, timeStampLow, timeStampHigh, picture, flags);
}

int32_t H264Dec_DecodeImmediate(H264Decoder* decoder, const uint8_t* data, uint32_t length,
                                uint32_t timeStampLow, uint32_t timeStampHigh,
                                DecodedPicture* picture) {
    if (!decoder || !picture) return H264DEC_BAD_ARGUMENTS;
    // Cleared as in the plain decode.
    picture->y = picture->u = picture->v = nullptr;
    return h264::DecodeImmediate(*decoder, data, length, timeStampLow, timeStampHigh, picture);
}

int32_t H264Dec_PopOutput(H264Decoder* decoder, DecodedPicture* picture) {
    if (!decoder || !picture) return H264DEC_BAD_ARGUMENTS;
    return h264::PopOutput(*decoder, picture);
}

int32_t H264Dec_SkipOutput(H264Decoder* decoder, DecodedPicture* picture) {
    if (!decoder || !picture) return H264DEC_BAD_ARGUMENTS;
    return h264::SkipOutput(*decoder);
}

// The level has no effect.
int32_t H264Dec_EnhanceLuma(H264Decoder* decoder, DecodedPicture* picture, int32_t level) {
    (void)level;
    // Needs an instance that has outputCopy set and a picture with all three planes.
    if (!decoder || !picture || !decoder->outputCopy || !picture->y || !picture->u || !picture->v)
        return H264DEC_BAD_ARGUMENTS;
    // Each size must exceed its bound: a width of 96 or a height of 32 is refused.
    if (picture->lumaStride <= 96 || picture->height <= 32 || picture->width <= 96)
        return H264DEC_BAD_ARGUMENTS;
    h264::EnhanceLuma(*decoder, picture);
    return H264DEC_PICTURE;
}

void H264Dec_SelectKernels(H264Decoder* decoder, int32_t processorLevel) {
    // A null decoder is ignored.
    if (decoder) h264::SelectKernels(*decoder, processorLevel);
}

void H264Dec_Reset(H264Decoder* decoder) {
    if (decoder) h264::ResetDecoder(*decoder);
}

int32_t H264Dec_ReadStreamLimits(const uint8_t* data, uint32_t length, H264DecoderParams* params,
                                 uint32_t* offset) {
    if (!data || !params) return H264DEC_BAD_ARGUMENTS;
    h264::StreamLimits limits{};
    // When no limits are found, params and offset stay unchanged.
    if (!h264::FindStreamLimits(data, length, &limits)) return H264DEC_NEED_INPUT;
    // The limits are copied in macroblocks and reference frames.
    params->maxWidthMbs = limits.widthMbs;
    params->maxHeightMbs = limits.heightMbs;
    params->maxRefFrames = limits.refFrames;
    // The offset is optional and written only when given.
    if (offset) *offset = limits.offset;
    return H264DEC_PICTURE;
}

}  // extern "C"
