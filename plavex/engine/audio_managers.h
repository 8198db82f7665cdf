// The audio managers: the decode manager owns the decoder of the stream's
// audio type and appends its PCM to the sound output's ring; the encode
// manager owns the talk encoder.
#pragma once

#include <cstdint>
#include <memory>

#include "audio_codecs.h"
#include "media_buffer.h"
#include "player_parts.h"
#include "stream_ring.h"

namespace plavex {

class CAudioDecodeManager : public IAudioDecodeManager {
public:
    CAudioDecodeManager();
    ~CAudioDecodeManager() override;

    void SetRing(CStreamRingBuffer* ring) override { ring_ = ring; }
    // Returns 0 also when the decoder cannot be made or set up: Decode then
    // fails.
    int32_t CreateDecoder(const QX_PLAYER_AudioAttr* audio) override;
    int32_t DestroyDecoder() override;
    const QX_PLAYER_AudioAttr* GetOutputAttr() const override { return &output_; }
    // One coded frame (or packet) into one PCM record of the ring. NO_ROOM
    // when the ring cannot take the frame's PCM yet: nothing was decoded, the
    // caller may bring the same frame again.
    int32_t Decode(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                   uint32_t timeStampHigh) override;

private:
    std::unique_ptr<CAudioDecoder> decoder_;
    CStreamRingBuffer* ring_ = nullptr;
    const QX_PLAYER_AudioAttr* input_ = nullptr;
    QX_PLAYER_AudioAttr output_{};
    std::unique_ptr<uint8_t[]> pcm_;
};

class CAudioEncodeManager {
public:
    virtual ~CAudioEncodeManager();
    int32_t CreateEncoder(const QX_PLAYER_AudioAttr* talk);
    int32_t DestroyEncoder();
    // in's PCM into out's storage (at most its capacity); out takes in's
    // time stamp.
    int32_t Encode(const CMediaBuffer* in, CMediaBuffer* out);

private:
    std::unique_ptr<CAudioEncoder> encoder_;
};

}  // namespace plavex
