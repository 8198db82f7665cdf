// The ASF/WMV reader behind the AsfSource_* calls: our own ASF parsing in
// place of the Windows Media runtime, with the runtime reader's media
// information, stream selection, result codes and seek bounds.
#pragma once

#include <cstdint>
#include <string>

#include "asf/asf_parser.h"
#include "media/media_source.h"

namespace plavex::media {

class AsfFileReader {
public:
    int32_t Open(const char* path);
    int32_t ReadSample(MediaFrame* frame);
    int32_t Seek(uint32_t milliseconds);
    int32_t GetInfo(AsfMediaInfo* info) const;

private:
    int32_t SelectStreams();

    asf::AsfParser parser_;
    AsfMediaInfo info_{};
    bool hasInfo_ = false;
    int32_t selection_ = 0;
    uint8_t videoStream_ = 0, audioStream_ = 0;
    uint64_t lastVideoTime_ = 0;
    bool waitForKey_ = false;
    asf::AsfSample current_;  // the sample handed out last
};

}  // namespace plavex::media
