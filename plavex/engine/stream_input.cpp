/*
 * Takes stream data pushed by the caller. Video bytes collect in an accumulation buffer, and a
 * parser cuts complete frames out of it. Each frame goes to the recorder and then into the ring
 * with its key and cut flags, thinned while the ring fills up. Audio packets lose a 4-byte header
 * and pass through a framer, whose frames are recorded and decoded; with adpcm_ set, they go
 * straight to the decoder instead. Input without a successful Open, or video input without a ring,
 * is refused with QX_PLAYER_ERR_NULL_PTR.
 */
#include "stream_input.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/aligned.h"

namespace plavex {
namespace {

// Ring fill percentages at which UpdateThinning starts thinning and at which it clears the ring.
constexpr int32_t kThinPercent = 60;
constexpr int32_t kClearPercent = 90;

}  // namespace

CStreamInput::~CStreamInput() {
    Close();
}

int32_t CStreamInput::Open(const QX_PLAYER_VideoAttr* video, const QX_PLAYER_AudioAttr* audio) {
    if (video == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // The old parser is dropped before the type is checked, so a refused Open leaves no parser,
    // and InputVideo refuses input until a later Open succeeds.
    if (parser_) parser_->Close();
    parser_.reset();
    if (video->Type < QX_PLAYER_VIDEO_MPEG4 || video->Type > QX_PLAYER_VIDEO_YUV) {
        return QX_PLAYER_ERR_INVALID_ARG;
    }
    parser_ = MakeStreamParser(video->Type);
    if (!parser_) return QX_PLAYER_ERR_BUFFER;
    parser_->Open();
    videoType_ = video->Type;
    fill_ = 0;
    // The buffer only grows, so a reopened input keeps its larger buffer; that is why the whole
    // capacity is zeroed next.
    if (!ReserveAccumulation(kFirstAccumulationBytes)) {
        parser_->Close();
        parser_.reset();
        return QX_PLAYER_ERR_NULL_PTR;
    }
    std::memset(accumulation_, 0, capacity_);  // a reopened input starts as a new one
    if (framer_) framer_->Close();
    framer_.reset(new (std::nothrow) CAudioFramer);
    // A failed framer allocation still leaves the new parser and accumulation in place, so video
    // input works while InputAudio refuses.
    if (!framer_) return QX_PLAYER_ERR_NULL_PTR;
    // A framer that cannot open refuses every packet later; video goes on.
    framer_->Open(audio);
    return 0;
}

int32_t CStreamInput::Close() {
    // Reset runs first, while the parser still exists, so its Rescan comes before the parser is
    // closed.
    Reset();
    if (parser_) parser_->Close();
    parser_.reset();
    plat::AlignedFree(accumulation_);
    accumulation_ = nullptr;
    capacity_ = 0;
    if (framer_) framer_->Close();
    framer_.reset();
    return 0;
}

int32_t CStreamInput::Reset() {
    fill_ = 0;
    thinning_ = lastKey_ = waitForKey_ = false;
    nonKeyCount_ = 0;
    if (accumulation_ != nullptr) std::memset(accumulation_, 0, capacity_);
    if (parser_) parser_->Rescan();
    return 0;
}

int32_t CStreamInput::SetRing(CStreamRingBuffer* ring) {
    if (ring == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    ring_ = ring;
    return 0;
}

int32_t CStreamInput::SetRecorder(IRecorder* recorder) {
    if (recorder == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    recorder_ = recorder;
    return 0;
}

// Discards the held bytes without zeroing them and without touching the thinning state.
void CStreamInput::DropAccumulation() {
    fill_ = 0;
    if (parser_) parser_->Rescan();
}

// Room for `bytes` accumulated bytes, the held ones kept; false when
// memory runs out (the accumulation stays as it was).
bool CStreamInput::ReserveAccumulation(uint32_t bytes) {
    // size starts at the larger of the current capacity and kFirstAccumulationBytes and doubles,
    // capped at kAccumulationBytes. For example, with capacity C, a request for 3C grows the
    // buffer to 4C.
    if (bytes <= capacity_) return true;
    uint32_t size = std::max(capacity_, kFirstAccumulationBytes);
    while (size < bytes) size = std::min(size * 2, kAccumulationBytes);
    auto* grown = static_cast<uint8_t*>(plat::AlignedCalloc(size));
    if (grown == nullptr) return false;
    // Only the held bytes are copied; the rest of the new buffer is zero from AlignedCalloc.
    if (fill_ > 0) std::memcpy(grown, accumulation_, fill_);
    plat::AlignedFree(accumulation_);
    accumulation_ = grown;
    capacity_ = size;
    return true;
}

// Above 60 % only key frames and the first frame after each pass; at 90 % the
// ring is emptied and nothing is stored until the next key frame.
void CStreamInput::UpdateThinning() {
    // The 64-bit product keeps Used() * 100 from overflowing. For example, 600 used of 1000 gives
    // 60, which starts thinning.
    const int32_t percent =
        static_cast<int32_t>(static_cast<uint64_t>(ring_->Used()) * 100u / ring_->Capacity());
    if (percent < kThinPercent) {
        // Thinning ends only once a key frame has gone through.
        if (thinning_ && lastKey_) {
            thinning_ = false;
            lastKey_ = false;
        }
        return;
    }
    thinning_ = true;
    if (percent >= kClearPercent) {
        // At 90 % the stored frames are dropped; waitForKey_ then keeps out every frame up to the
        // next key frame.
        ring_->Clear();
        waitForKey_ = true;
    }
}

void CStreamInput::HandOver(const ParsedFrame& frame, uint32_t timeStampLow,
                            uint32_t timeStampHigh) {
    const bool key = frame.keyFrame != 0;
    // Recording sees every frame before thinning applies. When not recording, key frames are still
    // passed on through NoteKeyFrame.
    if (recording_ != 0 && recorder_ != nullptr) {
        recorder_->WriteVideo(frame.frame, frame.frameLength, timeStampLow, timeStampHigh,
                              frame.keyFrame);
    } else if (key && recorder_ != nullptr) {
        recorder_->NoteKeyFrame(frame.frame, frame.frameLength);
    }
    if (thinning_) {
        if (key) {
            nonKeyCount_ = 0;
        } else if (++nonKeyCount_ > 1) {
            return;
        }
    }
    if (waitForKey_) {
        if (!key) return;
        waitForKey_ = false;
        nonKeyCount_ = 0;
    }
    // A frame the ring has no room for is lost; the stream goes on.
    ++framesHandedOver_;
    // Only the low time stamp word goes into the ring, together with the key and cut flags.
    const uint32_t word = (key ? kRecordKey : 0) | (frame.cut ? kRecordCut : 0);
    ring_->Write(frame.frame, static_cast<uint32_t>(frame.frameLength), timeStampLow, word);
}

int32_t CStreamInput::InputVideo(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                                 uint32_t timeStampHigh) {
    if (data == nullptr || ring_ == nullptr || !ring_->HasStorage()) return QX_PLAYER_ERR_NULL_PTR;
    if (length < 1 || length > kMaxVideoInput) return QX_PLAYER_ERR_INVALID_ARG;
    if (!parser_ || accumulation_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // Refused before anything is accumulated when the ring has no room for the whole input plus
    // the record overhead.
    if (length + kRecordOverhead > ring_->FreeRoom()) return QX_PLAYER_ERR_INPUT_SIZE;
    recording_ = recorder_ != nullptr ? recorder_->IsRecording() : 0;
    UpdateThinning();

    // Reaching the cap drops the held bytes and makes the parser rescan, so the new input starts a
    // fresh accumulation.
    if (fill_ + static_cast<uint32_t>(length) >= kAccumulationBytes) DropAccumulation();
    if (!ReserveAccumulation(fill_ + static_cast<uint32_t>(length))) return QX_PLAYER_ERR_BUFFER;
    std::memcpy(accumulation_ + fill_, data, static_cast<size_t>(length));
    fill_ += static_cast<uint32_t>(length);

    uint32_t pos = 0;
    while (pos < fill_) {
        ParsedFrame frame;
        // A nonzero result means no complete frame remains; the leftover bytes wait for the next
        // call.
        if (parser_->Parse(accumulation_ + pos, static_cast<int32_t>(fill_ - pos), &frame,
                           recording_) != 0) {
            break;
        }
        // An oversized frame drops everything held, including this input, and the stored time
        // stamps are not updated.
        if (frame.frameLength > kMaxFrame) {
            DropAccumulation();
            return -1;
        }
        if (frame.frameLength > 0) {
            lastKey_ = frame.keyFrame != 0;
            // Stamps for this call are stored only after the loop, so frames parsed now carry the
            // stamps passed with the previous input.
            HandOver(frame, prevTimeStampLow_, prevTimeStampHigh_);
        }
        // Without progress and without a frame the loop would never end.
        if (frame.consumed <= 0 && frame.frameLength == 0) break;
        pos += static_cast<uint32_t>(frame.consumed);
    }
    prevTimeStampLow_ = timeStampLow;
    prevTimeStampHigh_ = timeStampHigh;
    if (pos > 0) {
        // The unparsed tail moves to the front for the next call.
        std::memmove(accumulation_, accumulation_ + pos, fill_ - pos);
        fill_ -= pos;
    }
    return 0;
}

int32_t CStreamInput::DecodeAudioFrame(const CMediaBuffer& frame) {
    // The 64-bit stamp is split into low and high halves for the recorder and the decoder.
    const uint64_t ts = frame.frame.timeStamp;
    if (recording_ != 0 && recorder_ != nullptr) {
        recorder_->WriteAudio(frame.frame.data, static_cast<int32_t>(frame.frame.length),
                              static_cast<uint32_t>(ts), static_cast<uint32_t>(ts >> 32), 0);
    }
    if (audioDecode_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    return audioDecode_->Decode(frame.frame.data, static_cast<int32_t>(frame.frame.length),
                                static_cast<uint32_t>(ts), static_cast<uint32_t>(ts >> 32));
}

int32_t CStreamInput::InputAudio(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                                 uint32_t timeStampHigh) {
    if (data == nullptr || !framer_) return QX_PLAYER_ERR_NULL_PTR;
    if (length < 1 || length > kMaxAudioInput) return QX_PLAYER_ERR_INVALID_ARG;
    recording_ = recorder_ != nullptr ? recorder_->IsRecording() : 0;
    // The adpcm path bypasses both the framer and the header stripping.
    if (adpcm_) {
        if (recording_ != 0 && recorder_ != nullptr) {
            recorder_->WriteAudio(data, length, timeStampLow, timeStampHigh, 0);
        }
        if (audioDecode_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
        return audioDecode_->Decode(data, length, timeStampLow, timeStampHigh);
    }
    if (length < 4) return QX_PLAYER_ERR_INVALID_ARG;  // not even the packet's header
    CMediaBuffer in;
    // The first 4 bytes are the packet header and are skipped.
    in.frame.data = const_cast<uint8_t*>(data) + 4;
    in.frame.length = static_cast<uint32_t>(length - 4);
    in.frame.timeStamp = (static_cast<uint64_t>(timeStampHigh) << 32) | timeStampLow;
    CMediaBuffer out;
    int32_t step = framer_->Frame(&in, &out);
    // A packet the framer refuses (one that did not open, or a full store)
    // yields no frame: like a packet that completes none, that answers 0.
    if (step != 0) return 0;
    // A packet may complete several frames: every one of them is decoded
    // now, so nothing stays pending to block the next packet.
    int32_t result = 0;
    // Frame(nullptr) pulls each further completed frame. The first nonzero decode code is kept,
    // while the rest are still decoded.
    while (step == 0) {
        const int32_t decoded = DecodeAudioFrame(out);
        if (result == 0) result = decoded;
        step = framer_->Frame(nullptr, &out);
    }
    return result;
}

}  // namespace plavex
