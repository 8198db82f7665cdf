// The parameter sets (SPS and PPS) in front of the live stream's latest key
// frame. A recording, or a split file, that begins between key frames gets
// them in front of its first picture: without them no decoder can read any
// of its pictures up to the next key frame.
#pragma once

#include <cstdint>

namespace plavex {

class CRecordParameterSets {
public:
    static constexpr uint32_t kMaxBytes = 1024;
    // Parameter sets sit at a key frame's start; a scan goes no further.
    static constexpr uint32_t kScanBytes = 4096;

    // Keeps the SPS and PPS units at the start of an Annex-B frame when it
    // has at least one of each; any other frame changes nothing.
    void Note(const uint8_t* frame, uint32_t length);
    // A frame that begins with an SPS brings its own parameter sets.
    static bool StartsWithSps(const uint8_t* frame, uint32_t length);
    // The kept units, each behind a 4-byte start code; empty: none seen.
    const uint8_t* Bytes() const { return bytes_; }
    uint32_t Length() const { return length_; }
    void Clear() { length_ = 0; }

private:
    uint8_t bytes_[kMaxBytes] = {};
    uint32_t length_ = 0;
};

}  // namespace plavex
