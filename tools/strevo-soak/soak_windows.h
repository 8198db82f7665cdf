// Windows for the capacity run's channels, so that their pictures are drawn
// as a live view draws them, and the time from each channel's first decoded
// picture to the first its window shows (read back from the screen). The
// windows live on a thread of their own that keeps their messages going and
// watches them. Without a window system there are none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "soak_channel.h"

namespace soak {

class SoakWindows {
public:
    SoakWindows();
    ~SoakWindows();
    SoakWindows(const SoakWindows&) = delete;
    SoakWindows& operator=(const SoakWindows&) = delete;

    // One window for each channel, given to its streaming handle before it
    // connects; false when they cannot be made.
    bool Open(const std::vector<SoakChannel*>& channels, int width, int height);
    // "first picture drawn ... after its decoding: median ..., longest ..."
    std::string FirstPictures() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace soak
