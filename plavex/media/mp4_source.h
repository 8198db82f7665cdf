// The MP4 source: MP4, 3GPP and 3GPP2 files through the MP4 file-format
// library, one frame of each track read ahead, frames handed out in time
// order with 100 ns time stamps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/media_source.h"
#include "mp4/mp4ff.h"

namespace plavex::media {

class Mp4FileSource {
public:
    // Blocks larger than this are never allocated for one frame; a sample
    // claiming more ends its track.
    static constexpr uint32_t kMaxFrame = 16u << 20;
    // A file still being written: reading goes on once this much lies
    // beyond the frame waited for (or the next 32 frames are written).
    static constexpr uint32_t kProgressiveBytes = 1u << 20;

    // Reader code in *result when nullptr comes back.
    static Mp4FileSource* Open(const char* path, int32_t* result);
    Mp4FileSource(const Mp4FileSource&) = delete;
    Mp4FileSource& operator=(const Mp4FileSource&) = delete;
    ~Mp4FileSource();

    // False when the library reported a failure while closing.
    bool Close();
    int32_t GetMediaInfo(Mp4MediaInfo* info);
    int32_t GetFrame(MediaFrame* frame);
    int32_t Seek(uint32_t milliseconds);
    // Tries again the tracks whose next frame is still being written; true
    // while one of them still waits.
    bool Waiting();

    static bool AcceptsName(const char* path);

private:
    // One read-ahead slot per track.
    struct Slot {
        bool full = false;
        bool ended = false;
        bool waiting = false;  // its next frame is not written yet
        MediaFrame frame{};
        std::vector<uint8_t> block;
    };

    Mp4FileSource() = default;
    int32_t ReadAhead(bool video);
    void Refill(bool video);
    void FillAll();
    void Settle(Slot* slot, int32_t result);
    void HandOut(Slot* slot, MediaFrame* frame);

    mp4::Mp4Handle file_ = nullptr;
    char path_[64] = {};
    uint32_t kind_ = 0;
    uint32_t videoTimescale_ = 0, audioTimescale_ = 0;
    Slot video_, audio_;
    std::vector<uint8_t> handedOut_;  // the block of the last frame handed out
};

}  // namespace plavex::media
