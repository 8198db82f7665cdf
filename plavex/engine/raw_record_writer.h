// Record writer of raw ".264" files: the video payloads one after the other,
// no header, no audio.
#pragma once

#include "platform/file_stream.h"
#include "record_writer.h"

namespace plavex {

class CRawRecordWriter : public CRecordWriter {
public:
    int32_t Open(const char* path, bool createNew) override;
    int32_t Close() override;
    int32_t SetVideo(const QX_PLAYER_VideoAttr* video, uint32_t* stream) override;
    int32_t SetAudio(const QX_PLAYER_AudioAttr* audio, uint32_t* stream) override;
    int32_t Start() override { return 0; }
    int32_t WriteFrame(uint32_t stream, uint32_t timeStampLow, uint32_t timeStampHigh,
                       const uint8_t* data, uint32_t length, int32_t frameType) override;
    uint64_t FileBytes() const override { return written_; }

private:
    plat::FileStream file_;
    uint64_t written_ = 0;
    bool failed_ = false;
};

}  // namespace plavex
