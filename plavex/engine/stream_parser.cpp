/*
 * Chooses the frame cutter for a video type and holds the two that need no scanning: MPEG-4 input
 * is swallowed without a frame, and raw YUV input goes out whole as one key frame per call. An
 * unknown type and a failed allocation both give an empty pointer, which the caller has to check.
 */
#include "stream_parser.h"

#include <new>

#include "h264_stream_parser.h"
#include "mjpeg_stream_parser.h"
#include "qx_player.h"

namespace plavex {

int32_t CNullStreamParser::Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                                 int32_t recording) {
    if (out == nullptr) return QX_PLAYER_ERR_INVALID_ARG;
    *out = ParsedFrame{};
    // A negative length consumes nothing, and no frame is ever reported here.
    out->consumed = length > 0 ? length : 0;
    return 0;
}

int32_t CPassStreamParser::Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                                 int32_t recording) {
    if (data == nullptr || length < 0 || out == nullptr) return QX_PLAYER_ERR_INVALID_ARG;
    *out = ParsedFrame{};
    out->consumed = length;
    // The frame points into the caller's own bytes, not into a copy.
    out->frame = data;
    out->frameLength = length;
    out->keyFrame = 1;
    out->firstFlag = 1;
    return 0;
}

std::unique_ptr<CStreamParser> MakeStreamParser(int32_t videoType) {
    switch (videoType) {
        case QX_PLAYER_VIDEO_MPEG4:
            return std::unique_ptr<CStreamParser>(new (std::nothrow) CNullStreamParser);
        case QX_PLAYER_VIDEO_H264:
            return std::unique_ptr<CStreamParser>(new (std::nothrow) CH264StreamParser);
        case QX_PLAYER_VIDEO_MJPEG:
            return std::unique_ptr<CStreamParser>(new (std::nothrow) CMjpegStreamParser);
        case QX_PLAYER_VIDEO_YUV:
            return std::unique_ptr<CStreamParser>(new (std::nothrow) CPassStreamParser);
        default:
            return nullptr;
    }
}

}  // namespace plavex
