// The writers behind the recorder: one file of one format at a time.
#pragma once

#include <cstdint>

#include "qx_player.h"

namespace plavex {

class CRecordWriter {
public:
    static constexpr uint32_t kVideoStream = 1;
    static constexpr uint32_t kAudioStream = 2;

    virtual ~CRecordWriter() = default;
    // createNew: refuse a path that exists (split names of several players
    // meet in one folder); otherwise an existing file is replaced.
    virtual int32_t Open(const char* path, bool createNew) = 0;
    // Closes the file; a second call does nothing. 0, or the failure of the
    // last writes or of the closing ones.
    virtual int32_t Close() = 0;
    virtual int32_t SetVideo(const QX_PLAYER_VideoAttr* video, uint32_t* stream) = 0;
    virtual int32_t SetAudio(const QX_PLAYER_AudioAttr* audio, uint32_t* stream) = 0;
    virtual int32_t Start() = 0;
    // 0, or an error when the data did not reach the file.
    virtual int32_t WriteFrame(uint32_t stream, uint32_t timeStampLow, uint32_t timeStampHigh,
                               const uint8_t* data, uint32_t length, int32_t frameType) = 0;
    int32_t Finish() { return Close(); }
    // Bytes the finished file will hold.
    virtual uint64_t FileBytes() const = 0;
};

}  // namespace plavex
