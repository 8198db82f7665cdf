// The player's H.264 decoder instance made to the size of the stream it
// plays: created at the first sequence parameter set, made again when one
// asks for another size, so that a channel holds only the pictures its
// stream needs (sixteen channels of 1080p fit a 32-bit process).
#pragma once

#include <cstdint>

#include "h264dec.h"
#include "qx_player.h"

namespace plavex {

// The player's limits: the largest instance it makes. References go up to
// the decoder's own limit: cameras send one or two, but files of common
// encoders use more, and an instance held to two refused every picture of
// them (the file ended at once, nothing shown). An instance holds only the
// references its stream asks for, so live channels keep their size.
constexpr uint32_t kH264MaxWidthMbs = 162;
constexpr uint32_t kH264MaxHeightMbs = 122;
constexpr uint32_t kH264MaxRefFrames = 16;

// Result when the instance a stream needs cannot be made (no memory): the
// code an unmade decoder has always given.
constexpr int32_t kDecoderNotMade = QX_PLAYER_ERR_NULL_PTR;

struct H264PoolSize {
    uint32_t widthMbs = 0;
    uint32_t heightMbs = 0;  // frame macroblock rows
    uint32_t refFrames = 0;
    bool operator==(const H264PoolSize&) const = default;
};

// The instance for a stream's sequence parameter set (words 2 to 4 as
// H264Dec_ReadStreamLimits gives them): the stream's own size within the
// player's limits. A set beyond them gets the limit, which refuses it as the
// player always has.
H264PoolSize PlayerPoolSize(const H264DecoderParams& stream);

class CSizedH264Decoder {
public:
    // `base` gives the flag and settings words of every instance made.
    CSizedH264Decoder(const H264DecoderParams& base, bool immediate);
    ~CSizedH264Decoder();
    CSizedH264Decoder(const CSizedH264Decoder&) = delete;
    CSizedH264Decoder& operator=(const CSizedH264Decoder&) = delete;

    // As H264Dec_Decode (or H264Dec_DecodeImmediate), with kDecoderNotMade
    // when the instance the stream asks for cannot be made. Input before the
    // first sequence parameter set is dropped.
    int32_t Decode(const uint8_t* data, uint32_t length, uint32_t timeStampLow,
                   uint32_t timeStampHigh, DecodedPicture* picture, uint32_t flags);
    // NULL before the first sequence parameter set.
    H264Decoder* Instance() const { return decoder_; }
    H264PoolSize Size() const { return size_; }

private:
    // Input that asks for another size, held while the old instance gives
    // out its last pictures.
    struct SizeChange {
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        uint32_t timeStampLow = 0, timeStampHigh = 0;
        H264PoolSize size;
        bool flushing = false;
    };

    int32_t DecodeQueued(const uint8_t* data, uint32_t length, uint32_t timeStampLow,
                         uint32_t timeStampHigh, DecodedPicture* picture, uint32_t flags);
    int32_t DecodeImmediate(const uint8_t* data, uint32_t length, uint32_t timeStampLow,
                            uint32_t timeStampHigh, DecodedPicture* picture);
    int32_t Resize(DecodedPicture* picture, uint32_t flags);
    bool Make(const H264PoolSize& size);
    void Release();

    H264DecoderParams base_;
    bool immediate_;
    H264Decoder* decoder_ = nullptr;
    H264PoolSize size_;
    SizeChange change_;
    bool changing_ = false;
};

}  // namespace plavex
