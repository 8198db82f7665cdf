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

    static bool AcceptsName(const char* path);

private:
    // One read-ahead slot per track.
    struct Slot {
        bool full = false;
        bool ended = false;
        MediaFrame frame{};
        std::vector<uint8_t> block;
    };

    Mp4FileSource() = default;
    int32_t ReadAhead(bool video);
    void Refill(bool video);
    void FillAll();
    void HandOut(Slot* slot, MediaFrame* frame);

    mp4::Mp4Handle file_ = nullptr;
    char path_[64] = {};
    uint32_t kind_ = 0;
    uint32_t videoTimescale_ = 0, audioTimescale_ = 0;
    Slot video_, audio_;
    std::vector<uint8_t> handedOut_;  // the block of the last frame handed out
};

}  // namespace plavex::media
