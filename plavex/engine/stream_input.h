// Turns pushed live elementary-stream pieces into whole frames on the
// caller's thread: accumulates the bytes, cuts frames with the parser of the
// video type, feeds the recorder, thins the stream when the ring fills and
// stores the frames in the stream ring. Audio packets are re-cut by the audio
// framer and decoded at once. Nothing of the caller's buffer is kept.
#pragma once

#include <cstdint>
#include <memory>

#include "audio_framer.h"
#include "player_parts.h"
#include "stream_parser.h"
#include "stream_ring.h"

namespace plavex {

// The key word of a ring record as the stream input writes it.
constexpr uint32_t kRecordKey = 1;
// The frame was cut inside a unit that the next record continues: its
// picture does not end with it.
constexpr uint32_t kRecordCut = 2;

class CStreamInput {
public:
    static constexpr uint32_t kAccumulationBytes = 7559424;
    // The accumulation starts this small and doubles as the stream's frames
    // need, up to kAccumulationBytes: a channel of small pictures does not
    // hold the largest picture's room.
    static constexpr uint32_t kFirstAccumulationBytes = 262144;
    static constexpr int32_t kMaxVideoInput = 7558388;
    static constexpr int32_t kMaxFrame = 7558400;
    static constexpr int32_t kMaxAudioInput = 7680;
    static constexpr int32_t kRecordOverhead = 12;

    CStreamInput() = default;
    virtual ~CStreamInput();
    CStreamInput(const CStreamInput&) = delete;
    CStreamInput& operator=(const CStreamInput&) = delete;

    int32_t Open(const QX_PLAYER_VideoAttr* video, const QX_PLAYER_AudioAttr* audio);
    int32_t Close();
    int32_t Reset();

    int32_t SetRing(CStreamRingBuffer* ring);
    int32_t SetRecorder(IRecorder* recorder);
    void SetAudioDecodeManager(IAudioDecodeManager* manager) { audioDecode_ = manager; }
    void SetAdpcm(bool adpcm) { adpcm_ = adpcm; }

    int32_t InputVideo(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                       uint32_t timeStampHigh);
    int32_t InputAudio(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                       uint32_t timeStampHigh);

    bool Thinning() const { return thinning_; }
    // Frames offered to the ring so far: the engine needs waking only when
    // this moves, not for every piece of a frame.
    uint64_t FramesHandedOver() const { return framesHandedOver_; }
    bool WaitingForKey() const { return waitForKey_; }

private:
    void UpdateThinning();
    void HandOver(const ParsedFrame& frame, uint32_t timeStampLow, uint32_t timeStampHigh);
    void DropAccumulation();
    bool ReserveAccumulation(uint32_t bytes);
    int32_t DecodeAudioFrame(const CMediaBuffer& frame);

    CStreamRingBuffer* ring_ = nullptr;
    IRecorder* recorder_ = nullptr;
    IAudioDecodeManager* audioDecode_ = nullptr;
    std::unique_ptr<CStreamParser> parser_;
    int32_t videoType_ = 0;
    uint8_t* accumulation_ = nullptr;
    uint32_t capacity_ = 0;  // of the accumulation
    uint32_t fill_ = 0;
    uint32_t prevTimeStampLow_ = 0;
    uint32_t prevTimeStampHigh_ = 0;
    int32_t recording_ = 0;
    bool thinning_ = false;
    bool lastKey_ = false;
    bool waitForKey_ = false;
    uint32_t nonKeyCount_ = 0;
    uint64_t framesHandedOver_ = 0;
    bool adpcm_ = false;
    std::unique_ptr<CAudioFramer> framer_;
};

}  // namespace plavex
