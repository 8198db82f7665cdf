/*
 * Wraps the H.264 decoder so that each instance is sized from the stream's own sequence parameter
 * set. Decode picks the queued or the immediate path once, at construction. On the queued path the
 * first set makes the instance. A set of another size is held in change_ while the old instance
 * first decodes the bytes in front of the set and then is flushed, one picture per call. After
 * that a new instance is made and given the held bytes. The held data pointer points into the
 * caller's buffer, so that buffer must stay valid until the change completes.
 */
#include "h264_sized_decoder.h"

#include <algorithm>

namespace plavex {

namespace {

// Clamps value into [least, most]; for example Within(1, 2, 162) gives 2 and Within(200, 2, 162)
// gives 162.
uint32_t Within(uint32_t value, uint32_t least, uint32_t most) {
    return std::min(std::max(value, least), most);
}

}  // namespace

// Example: a 1080p stream with 120 by 68 macroblocks and 4 references keeps 120, 68 and 4, while a
// set asking for 200 columns is given 162.
H264PoolSize PlayerPoolSize(const H264DecoderParams& stream) {
    // The floors keep the decoder from taking a value it refuses for its
    // own default size.
    return {Within(stream.maxWidthMbs, 2, kH264MaxWidthMbs),
            Within(stream.maxHeightMbs, 6, kH264MaxHeightMbs),
            Within(stream.maxRefFrames, 1, kH264MaxRefFrames)};
}

CSizedH264Decoder::CSizedH264Decoder(const H264DecoderParams& base, bool immediate)
    : base_(base), immediate_(immediate) {}

CSizedH264Decoder::~CSizedH264Decoder() {
    Release();
}

// Release runs first, so a failed create leaves no instance, a zero size_ and changing_ cleared. A
// later fresh set then takes the decoder_ == nullptr branch and tries again.
bool CSizedH264Decoder::Make(const H264PoolSize& size) {
    Release();
    H264DecoderParams params = base_;
    params.maxWidthMbs = size.widthMbs;
    params.maxHeightMbs = size.heightMbs;
    params.maxRefFrames = size.refFrames;
    decoder_ = H264Dec_Create(&params);
    if (decoder_ != nullptr) size_ = size;
    return decoder_ != nullptr;
}

void CSizedH264Decoder::Release() {
    H264Dec_Destroy(decoder_);
    decoder_ = nullptr;
    size_ = {};
    changing_ = false;
}

int32_t CSizedH264Decoder::Decode(const uint8_t* data, uint32_t length, uint32_t timeStampLow,
                                  uint32_t timeStampHigh, DecodedPicture* picture, uint32_t flags) {
    if (picture == nullptr) return H264DEC_BAD_ARGUMENTS;
    if (immediate_) return DecodeImmediate(data, length, timeStampLow, timeStampHigh, picture);
    return DecodeQueued(data, length, timeStampLow, timeStampHigh, picture, flags);
}

int32_t CSizedH264Decoder::DecodeQueued(const uint8_t* data, uint32_t length, uint32_t timeStampLow,
                                        uint32_t timeStampHigh, DecodedPicture* picture,
                                        uint32_t flags) {
    // Only fresh input is searched for a set; calls with no data continue a pending change.
    const bool fresh = data != nullptr && length != 0;
    if (fresh) {
        // Fresh input abandons any change still pending, so draining goes on only across calls
        // that pass no data.
        changing_ = false;
        H264DecoderParams stream{};
        uint32_t offset = 0;
        // offset is where the set starts in data; bytes before it are left for the current
        // instance.
        if (H264Dec_ReadStreamLimits(data, length, &stream, &offset) == H264DEC_PICTURE) {
            const H264PoolSize size = PlayerPoolSize(stream);
            if (decoder_ == nullptr) {
                if (!Make(size)) return kDecoderNotMade;
            } else if (!(size == size_)) {
                // The units in front of the new set still belong to the old
                // instance, and so do the pictures it holds.
                change_ = {data + offset, length - offset, timeStampLow, timeStampHigh,
                           size,          offset == 0};
                changing_ = true;
                // With the set at the very start, no bytes belong to the old instance, so flushing
                // begins at once.
                if (offset == 0) return Resize(picture, flags);
                // Example: with 200 bytes and the set at offset 120, the old instance decodes
                // bytes 0 to 119 and the held 80 bytes go to the new one.
                length = offset;
            }
        }
    }
    // Input before any set is dropped: a flush call reports no picture, and any other call asks
    // for more input.
    if (decoder_ == nullptr) {
        return (flags & H264DEC_DECODE_FLUSH) != 0 ? H264DEC_NO_PICTURE : H264DEC_NEED_INPUT;
    }
    if (!changing_)
        return H264Dec_Decode(decoder_, data, length, timeStampLow, timeStampHigh, picture, flags);
    // First step of a change: the head bytes are decoded without the flush flag. A picture is
    // returned now, and a later call with no data repeats this step until none comes, then goes on
    // to flushing.
    if (!change_.flushing) {
        const int32_t r =
            H264Dec_Decode(decoder_, data, length, timeStampLow, timeStampHigh, picture, 0);
        if (r == H264DEC_PICTURE) return r;
        change_.flushing = true;
    }
    return Resize(picture, flags);
}

// Drains the old instance (its last picture is complete only now), then
// gives the held input to a new one of the size it asks for.
int32_t CSizedH264Decoder::Resize(DecodedPicture* picture, uint32_t flags) {
    // Each flush call may return one held picture; only when none is left is the old instance
    // replaced. The flush flag is cleared for the held input so the new instance is not drained at
    // once. Make also clears changing_, so later calls decode normally.
    const int32_t r = H264Dec_Decode(decoder_, nullptr, 0, change_.timeStampLow,
                                     change_.timeStampHigh, picture, H264DEC_DECODE_FLUSH);
    if (r == H264DEC_PICTURE) return r;
    const SizeChange change = change_;
    if (!Make(change.size)) return kDecoderNotMade;
    return H264Dec_Decode(decoder_, change.data, change.length, change.timeStampLow,
                          change.timeStampHigh, picture, flags & ~uint32_t(H264DEC_DECODE_FLUSH));
}

// Each input stands alone here: a new size needs no draining.
int32_t CSizedH264Decoder::DecodeImmediate(const uint8_t* data, uint32_t length,
                                           uint32_t timeStampLow, uint32_t timeStampHigh,
                                           DecodedPicture* picture) {
    H264DecoderParams stream{};
    if (data != nullptr && length != 0 &&
        H264Dec_ReadStreamLimits(data, length, &stream, nullptr) == H264DEC_PICTURE) {
        const H264PoolSize size = PlayerPoolSize(stream);
        if ((decoder_ == nullptr || !(size == size_)) && !Make(size)) return kDecoderNotMade;
    }
    // No set has been seen yet, so there is nothing to decode with.
    if (decoder_ == nullptr) return H264DEC_NO_PICTURE;
    return H264Dec_DecodeImmediate(decoder_, data, length, timeStampLow, timeStampHigh, picture);
}

}  // namespace plavex
