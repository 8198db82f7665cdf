// Live playback engine: owns the stream ring, the record buffer and the
// stream input, and opens and closes the parts that play a live stream.
// The decode thread that drains the ring into the decoder and the display
// joins here with the decode manager and the renderer.
#pragma once

#include <cstdint>
#include <memory>

#include "media_buffer.h"
#include "player_parts.h"
#include "stream_input.h"
#include "stream_ring.h"

namespace plavex {

struct LiveBufferSizes {
    uint32_t frame;
    uint32_t ring;
};
// Frame and ring sizes for a video record (integer arithmetic).
LiveBufferSizes LiveBufferSizesFor(const QX_PLAYER_VideoAttr& video);

class CLivePlayer {
public:
    CLivePlayer() = default;
    virtual ~CLivePlayer();
    CLivePlayer(const CLivePlayer&) = delete;
    CLivePlayer& operator=(const CLivePlayer&) = delete;

    void SetAudioDecodeManager(IAudioDecodeManager* p) { audioDecode_ = p; }
    void SetSoundOutput(ISoundOutput* p) { sound_ = p; }
    void SetVideoDecodeManager(IVideoDecodeManager* p) { videoDecode_ = p; }
    void SetDisplay(IDisplay* p) { display_ = p; }
    void SetRecorder(IRecorder* p) { recorder_ = p; }
    int32_t SetVideoAttr(const QX_PLAYER_VideoAttr* video);
    int32_t SetAudioAttr(const QX_PLAYER_AudioAttr* audio);

    int32_t Start();
    int32_t Stop();
    int32_t StopAndRelease();
    int32_t InputVideo(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                       uint32_t timeStampHigh);
    int32_t InputAudio(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                       uint32_t timeStampHigh);
    int32_t GetMeasurements(QX_PLAYER_VideoAttr* out) const;

    bool Running() const { return running_; }
    CStreamRingBuffer& Ring() { return ring_; }
    CMediaBuffer* RecordBuffer() { return recordBuffer_.get(); }

private:
    int32_t SizeBuffers();
    void ReleaseBuffers();

    const QX_PLAYER_VideoAttr* video_ = nullptr;
    const QX_PLAYER_AudioAttr* audio_ = nullptr;
    std::unique_ptr<CStreamInput> input_;
    IAudioDecodeManager* audioDecode_ = nullptr;
    IDisplay* display_ = nullptr;
    ISoundOutput* sound_ = nullptr;
    IVideoDecodeManager* videoDecode_ = nullptr;
    IRecorder* recorder_ = nullptr;
    CStreamRingBuffer ring_;
    bool running_ = false;
    bool adpcm_ = false;
    std::unique_ptr<CMediaBuffer> recordBuffer_;
    std::unique_ptr<CMediaBuffer> drainBuffer_;
    std::unique_ptr<CVideoFrameBuffer> picture_;
    std::unique_ptr<CVideoFrameBuffer> deinterlaced_;
};

}  // namespace plavex
