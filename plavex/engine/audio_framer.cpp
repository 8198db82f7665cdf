/*
 * Cuts audio pieces of any length into fixed frames with time stamps in 100 ns units. Open takes
 * the frame size, stamp step and header choice from the record and allocates a store of
 * kStoreFrames frames. Headed codecs also get one block holding a header plus a frame. Frame
 * appends a piece and hands back at most one frame; callers then pass a NULL piece until
 * QX_PLAYER_ERR_NEED_DATA to drain the rest. A headed frame's data points into the shared header
 * block, so it holds only until the next HandOut or AddHeader.
 */
#include "audio_framer.h"

#include <cstring>

#include "media/speech_frame_header.h"
#include "platform/aligned.h"

namespace plavex {
namespace {

// One frame covers 40 ms. BitRate/200 is the number of bytes in 40 ms, so 64000 bit/s gives
// 320-byte frames.
constexpr uint64_t k40Ms = 400000;  // 100 ns units
// ADPCM frames are a fixed 168 bytes with step 0, so frames drained from one piece share its time
// stamp.
constexpr uint32_t kAdpcmFrame = 168;
// Larger frames than any valid record gives; keeps the 100-frame store sane.
constexpr uint32_t kMaxFrame = 65536;

}  // namespace

CAudioFramer::~CAudioFramer() {
    Close();
}

CAudioFramer::Layout CAudioFramer::LayoutFor(const QX_PLAYER_AudioAttr& attr) {
    Layout layout{0, 0, k40Ms, false};
    switch (attr.Type) {
        case QX_PLAYER_AUDIO_G711A:
        case QX_PLAYER_AUDIO_G711U:
        case QX_PLAYER_AUDIO_G726:
            layout.frameSize = attr.BitRate > 0 ? static_cast<uint32_t>(attr.BitRate / 200) : 0;
            layout.header = true;
            break;
        case QX_PLAYER_AUDIO_PCM:
            layout.frameSize = attr.BitRate > 0 ? static_cast<uint32_t>(attr.BitRate / 200) : 0;
            break;
        case QX_PLAYER_AUDIO_AMR:
            layout.frameSize =
                attr.BlockAlign > 0 ? 2u * static_cast<uint32_t>(attr.BlockAlign) : 0;
            break;
        case QX_PLAYER_AUDIO_ADPCM:
            layout.frameSize = kAdpcmFrame;
            layout.step = 0;
            layout.header = true;
            break;
        default:
            layout.result = QX_PLAYER_ERR_UNSUPPORTED;
            return layout;
    }
    // A zero frame would never complete and the drain loop would not end; a
    // headed frame must have a length the one-byte word count can state.
    if (layout.frameSize == 0 || layout.frameSize > kMaxFrame ||
        (layout.header && !SpeechPayloadFits(layout.frameSize))) {
        layout.result = QX_PLAYER_ERR_INVALID_ARG;
    }
    return layout;
}

int32_t CAudioFramer::Open(const QX_PLAYER_AudioAttr* attr) {
    if (attr == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    Close();
    const Layout layout = LayoutFor(*attr);
    if (layout.result != 0) return layout.result;
    // The store size caps how much a piece may add to what is pending.
    storeSize_ = kStoreFrames * layout.frameSize;
    store_ = static_cast<uint8_t*>(plat::AlignedCalloc(storeSize_));
    if (store_ == nullptr) {
        storeSize_ = 0;
        return QX_PLAYER_ERR_NULL_PTR;
    }
    type_ = attr->Type;
    frameSize_ = layout.frameSize;
    step_ = layout.step;
    header_ = layout.header;
    readOffset_ = 0;
    if (header_) {
        // The header block holds the header plus one frame, and is reused for every headed frame.
        headerBlock_ = static_cast<uint8_t*>(plat::AlignedCalloc(frameSize_ + kSpeechHeaderBytes));
        if (headerBlock_ == nullptr) {
            Close();
            return QX_PLAYER_ERR_NULL_PTR;
        }
        WriteSpeechFrameHeader(headerBlock_, frameSize_);
    }
    return 0;
}

// Stamps the frame with next_ and the step as its duration, then consumes frameSize_ bytes. Moving
// next_ on is left to the caller.
void CAudioFramer::HandOut(CMediaBuffer* out) {
    uint8_t* frame = store_ + readOffset_;
    out->frame.timeStamp = next_;
    out->frame.length = frameSize_;
    out->frame.duration = static_cast<uint32_t>(step_);
    out->frame.data = frame;
    if (header_) {
        WriteSpeechFrameHeader(headerBlock_, frameSize_);
        std::memcpy(headerBlock_ + kSpeechHeaderBytes, frame, frameSize_);
        out->frame.data = headerBlock_;
        out->frame.length += kSpeechHeaderBytes;
    }
    readOffset_ += frameSize_;
    pending_ -= frameSize_;
}

int32_t CAudioFramer::Frame(const CMediaBuffer* in, CMediaBuffer* out) {
    if (out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (in != nullptr) {
        const uint32_t length = in->frame.length;
        // A piece is refused when the framer is not open, when a whole frame is still pending
        // (drain it with NULL first), when the piece exceeds the store's free room, or when a
        // length comes without data.
        if (store_ == nullptr || pending_ >= frameSize_ || length > storeSize_ - pending_ ||
            (in->frame.data == nullptr && length > 0)) {
            return QX_PLAYER_ERR_BUFFER;
        }
        // An empty piece may come without data: nothing to copy then.
        if (pending_ == 0) {
            if (length > 0) std::memcpy(store_, in->frame.data, length);
            readOffset_ = 0;
            pending_ = length;
            base_ = next_ = in->frame.timeStamp;
        } else {
            // The leftover bytes move to the front so the new piece continues them in one run.
            std::memmove(store_, store_ + readOffset_, pending_);
            readOffset_ = 0;
            if (length > 0) std::memcpy(store_ + pending_, in->frame.data, length);
            const uint32_t oldPending = pending_;
            pending_ += length;
            // Still short of a frame: nothing is handed out and the earlier stamps stand.
            if (pending_ < frameSize_) return QX_PLAYER_ERR_NEED_DATA;
            // The input's first byte lies this far into the completed frame.
            const uint64_t offset = step_ * (frameSize_ - oldPending) / frameSize_;
            HandOut(out);
            base_ = in->frame.timeStamp + offset;
            next_ = base_;
            return 0;
        }
    }
    // frameSize_ is 0 only while closed, and then there is never anything to drain.
    if (pending_ < frameSize_ || frameSize_ == 0) return QX_PLAYER_ERR_NEED_DATA;
    HandOut(out);
    // Each drained frame moves the stamp one step on; with ADPCM the stamp stays the same.
    next_ += step_;
    return 0;
}

// Puts a header in front of a frame from elsewhere of up to frameSize_ bytes. memmove allows the
// frame to lie in the header block already. Layouts without a header leave the frame as it is.
int32_t CAudioFramer::AddHeader(CMediaBuffer* frame) {
    if (frame == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (!header_) return 0;
    const uint32_t length = frame->frame.length;
    if (length > frameSize_ || frame->frame.data == nullptr) return QX_PLAYER_ERR_BUFFER;
    if (!WriteSpeechFrameHeader(headerBlock_, length)) return QX_PLAYER_ERR_INVALID_ARG;
    std::memmove(headerBlock_ + kSpeechHeaderBytes, frame->frame.data, length);
    frame->frame.data = headerBlock_;
    frame->frame.length = length + kSpeechHeaderBytes;
    return 0;
}

// Drops pending bytes and stamps but keeps the store and layout, so framing can start again
// without Open.
void CAudioFramer::Reset() {
    readOffset_ = 0;
    base_ = next_ = 0;
    pending_ = 0;
}

// Frees both blocks and zeroes the layout. Frame then refuses pieces with QX_PLAYER_ERR_BUFFER
// until the next Open.
int32_t CAudioFramer::Close() {
    plat::AlignedFree(store_);
    plat::AlignedFree(headerBlock_);
    store_ = headerBlock_ = nullptr;
    storeSize_ = frameSize_ = 0;
    step_ = 0;
    header_ = false;
    type_ = 0;
    Reset();
    return 0;
}

}  // namespace plavex
