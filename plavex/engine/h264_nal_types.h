// The H.264 NAL unit types and the Annex-B start code that the player's
// stream parser and its recorder look for.
#pragma once

#include <cstdint>

namespace plavex {

constexpr int kNalIdr = 5;
constexpr int kNalSei = 6;
constexpr int kNalSps = 7;
constexpr int kNalPps = 8;
constexpr int kNalDelimiter = 9;
constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

}  // namespace plavex
