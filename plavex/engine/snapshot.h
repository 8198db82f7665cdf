// The player's snapshot part: the picture the renderer shows next, as a
// BMP or JPEG file in the caller's buffer.
#pragma once

#include "player_parts.h"

namespace plavex {

class CSnapshot : public ISnapshot {
public:
    // Plane buffers for the largest picture (2592 x 1952).
    static constexpr int32_t kYBytes = 5059584;
    static constexpr int32_t kUvBytes = 1264912;

    explicit CSnapshot(IDisplay* display) : display_(display) {}

    // kind 0 BMP, 1 JPEG; *outLength is the buffer's capacity on the way in
    // and the file's length on the way out.
    int32_t Take(int32_t kind, uint8_t* out, int32_t* outLength, int32_t quality) override;

private:
    IDisplay* display_;
};

}  // namespace plavex
