// The H.264 NAL unit types and the Annex-B start code that the player's
// stream parser and its recorder look for, and the search for that code.
#pragma once

#include <cstdint>

namespace plavex {

constexpr int kNalIdr = 5;
constexpr int kNalSei = 6;
constexpr int kNalSps = 7;
constexpr int kNalPps = 8;
constexpr int kNalDelimiter = 9;
constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

// Offset of the next 00 00 01 at or after from, or length.
inline int32_t FindStartCode(const uint8_t* data, int32_t length, int32_t from) {
    for (int32_t i = from; i + 2 < length; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
    }
    return length;
}

}  // namespace plavex
