// The decoders behind the video decode manager, one class per video type,
// all through one interface. Each delivers its pictures to the player's
// frame sink (the decoded-frame callback) and describes them in the
// caller's picture buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media_buffer.h"
#include "player_listeners.h"
#include "qx_player.h"

namespace plavex {

// Results that stay inside the engines.
constexpr int32_t kDecodeNoPicture = static_cast<int32_t>(0xA1888051);  // nothing left to flush
constexpr int32_t kDecodeBadInput = static_cast<int32_t>(0xA1888052);   // input out of bounds

// Decode flags. Flush: no input, the decoder gives out what it holds. Picture
// end: the input ends a picture (live records end where the next picture
// begins), which then need not wait for the next one's data; a decoder that
// cannot use the word ignores it.
constexpr int32_t kDecodeFlush = 1;
constexpr int32_t kDecodePictureEnd = 2;

// Longest watermark key and log path kept; longer texts are cut.
constexpr size_t kWatermarkTextMax = 259;
// Where the watermark log goes when no path is given.
constexpr const char* kDefaultWatermarkLog = "D:\\WATERMARK";

// Copies at most kWatermarkTextMax characters; NULL is the empty text.
std::string BoundedText(const char* text);

class CVideoDecoder {
public:
    virtual ~CVideoDecoder() = default;
    virtual int32_t GetEnhance(int32_t* enable, int32_t* level) { return 0; }
    virtual int32_t SetEnhance(int32_t enable, int32_t level) { return 0; }
    virtual int32_t Open(const QX_PLAYER_VideoAttr* video) = 0;
    virtual int32_t Close() = 0;
    // A picture comes out in `out` (described, its planes the decoder's own)
    // with result 0.
    virtual int32_t Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) = 0;
    virtual int32_t Flush() { return 0; }
    int32_t SetFrameSink(IPlayerFrameSink* sink) {
        sink_ = sink;
        return 0;
    }
    int32_t DeliverFrame(QX_PLAYER_FrameInfo* frame, int32_t extra) {
        return sink_ != nullptr ? sink_->DeliverFrame(frame, extra) : 0;
    }
    virtual void SetWatermarkKey(int32_t enable, const std::string& key) {}
    virtual uint32_t GetWatermarkLength() const { return 0; }
    virtual void SetWatermarkLog(int32_t enable, const std::string& path) {}

protected:
    IPlayerFrameSink* sink_ = nullptr;
};

// Makes the decoder of a video type (3 none, 4 H.264, 5 MJPEG, 6 raw YUV);
// NULL for another type or without memory.
std::unique_ptr<CVideoDecoder> MakeVideoDecoder(int32_t type, int32_t mode);

// The wrappers' creation parameters, for tests.
constexpr uint32_t kMjpegMaxWidth = 4096;
constexpr uint32_t kMjpegMaxHeight = 2304;
constexpr uint32_t kYuvBufferBytes = 10119168;

}  // namespace plavex
