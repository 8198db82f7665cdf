// The front of the file readers: tries the adapters in order until one
// accepts the file, fills the player's attribute records from it, and hands
// out frames with their kind, marking those before a time-seek target as
// not to be shown.
#pragma once

#include <cstdint>
#include <memory>

#include "file_reader.h"

namespace plavex {

enum FrameKind : uint32_t { kFrameVideo = 1, kFrameAudio = 2, kFrameOther = 4 };

class CReaderManager {
public:
    CReaderManager() = default;
    ~CReaderManager() { Close(); }
    CReaderManager(const CReaderManager&) = delete;
    CReaderManager& operator=(const CReaderManager&) = delete;

    int32_t Init(QX_PLAYER_FileAttr* file, QX_PLAYER_VideoAttr* video, QX_PLAYER_AudioAttr* audio);
    int32_t Open(const char* path);
    int32_t Close();
    // Word streamNumber of the frame becomes its FrameKind.
    int32_t ReadFrame(CMediaBuffer* buffer);
    int32_t SeekTime(int32_t mode, uint64_t ms);
    int32_t SeekBytePos(uint64_t* position);
    int32_t Rewind();
    int32_t GetFileLength(uint64_t* out);
    int32_t GetBytePos(uint64_t* out);
    bool ByteAddressed() const { return byteAddressed_; }
    bool WaitingForData() { return reader_ && reader_->WaitingForData(); }

    // Speech rates only: sound above this is not played.
    static constexpr int32_t kHighestAudioRate = 16000;

private:
    std::unique_ptr<CFileReader> reader_;
    QX_PLAYER_FileAttr* file_ = nullptr;
    QX_PLAYER_VideoAttr* video_ = nullptr;
    QX_PLAYER_AudioAttr* audio_ = nullptr;
    bool seekPending_ = false;
    uint64_t seekTarget_ = 0;  // 100 ns
    bool byteAddressed_ = false;
};

}  // namespace plavex
