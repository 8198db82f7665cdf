// The decoder factory, the decoder of video the player does not decode, and
// the bounded copy of the watermark texts.
#include "video_decoder.h"

#include <cstring>
#include <new>

namespace plavex {
namespace {

class CNullVideoDecoder : public CVideoDecoder {
public:
    int32_t Open(const QX_PLAYER_VideoAttr*) override { return 0; }
    int32_t Close() override { return 0; }
    int32_t Decode(const CMediaBuffer*, CVideoFrameBuffer*, int32_t) override { return 0; }
};

}  // namespace

std::unique_ptr<CVideoDecoder> MakeH264VideoDecoder(int32_t mode);
std::unique_ptr<CVideoDecoder> MakeMjpegVideoDecoder();
std::unique_ptr<CVideoDecoder> MakeYuvVideoDecoder();

std::unique_ptr<CVideoDecoder> MakeVideoDecoder(int32_t type, int32_t mode) {
    try {
        switch (type) {
            case QX_PLAYER_VIDEO_MPEG4:  // shown as nothing: no decoder for it
                return std::make_unique<CNullVideoDecoder>();
            case QX_PLAYER_VIDEO_H264:
                return MakeH264VideoDecoder(mode);
            case QX_PLAYER_VIDEO_MJPEG:
                return MakeMjpegVideoDecoder();
            case QX_PLAYER_VIDEO_YUV:
                return MakeYuvVideoDecoder();
            default:
                return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::string BoundedText(const char* text) {
    if (text == nullptr) return std::string();
    return std::string(text, strnlen(text, kWatermarkTextMax));
}

}  // namespace plavex
