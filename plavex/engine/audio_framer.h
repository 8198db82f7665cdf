// Re-cuts an audio byte stream of arbitrary packet sizes into fixed 40 ms
// frames with their own time stamps, and puts the speech frame header in
// front of the frames the speech codecs expect it on.
#pragma once

#include <cstdint>

#include "media_buffer.h"
#include "qx_player.h"

namespace plavex {

class CAudioFramer {
public:
    static constexpr uint32_t kStoreFrames = 100;

    CAudioFramer() = default;
    virtual ~CAudioFramer();
    CAudioFramer(const CAudioFramer&) = delete;
    CAudioFramer& operator=(const CAudioFramer&) = delete;

    int32_t Open(const QX_PLAYER_AudioAttr* attr);
    // At most one frame per call; in NULL drains what is pending.
    // QX_PLAYER_ERR_NEED_DATA when no whole frame is there.
    int32_t Frame(const CMediaBuffer* in, CMediaBuffer* out);
    // Puts the header in front of a whole frame read elsewhere (no-op for
    // AMR-NB and PCM).
    int32_t AddHeader(CMediaBuffer* frame);
    void Reset();
    int32_t Close();

    uint32_t FrameSize() const { return frameSize_; }
    uint64_t Step() const { return step_; }
    uint32_t Pending() const { return pending_; }
    uint64_t NextTimeStamp() const { return next_; }
    uint64_t TimeBase() const { return base_; }

    // Frame size in bytes and time step (100 ns) for an audio record, with
    // whether the frames carry the speech header; false when the framer
    // cannot cut that record (unknown type, or a frame size that is zero or
    // that the header cannot state).
    struct Layout {
        int32_t result;
        uint32_t frameSize;
        uint64_t step;
        bool header;
    };
    static Layout LayoutFor(const QX_PLAYER_AudioAttr& attr);

private:
    void HandOut(CMediaBuffer* out);

    int32_t type_ = 0;
    uint32_t frameSize_ = 0;
    uint64_t step_ = 0;
    bool header_ = false;
    uint8_t* store_ = nullptr;
    uint32_t storeSize_ = 0;
    uint32_t readOffset_ = 0;
    uint32_t pending_ = 0;
    uint64_t base_ = 0;
    uint64_t next_ = 0;
    uint8_t* headerBlock_ = nullptr;
};

}  // namespace plavex
