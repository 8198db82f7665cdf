// Record writer of AVI files, over the media layer's AVI writer.
#pragma once

#include <mutex>
#include <string>

#include "media/container.h"
#include "record_writer.h"

namespace plavex {

class CAviRecordWriter : public CRecordWriter {
public:
    CAviRecordWriter() = default;
    ~CAviRecordWriter() override;
    int32_t Open(const char* path, bool createNew) override;
    int32_t Close() override;
    int32_t SetVideo(const QX_PLAYER_VideoAttr* video, uint32_t* stream) override;
    int32_t SetAudio(const QX_PLAYER_AudioAttr* audio, uint32_t* stream) override;
    int32_t Start() override;
    int32_t WriteFrame(uint32_t stream, uint32_t timeStampLow, uint32_t timeStampHigh,
                       const uint8_t* data, uint32_t length, int32_t frameType) override;
    uint64_t FileBytes() const override;

private:
    // Frames arrive on the input thread while stop and split come from
    // control calls.
    mutable std::mutex lock_;
    AviWriterHandle writer_ = nullptr;
    std::string path_;
    bool createNew_ = false;
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    ContainerVideoInfo video_{};
    ContainerAudioInfo audio_{};
};

}  // namespace plavex
