// The bit layouts of an AMR-NB frame. Every frame is a string of core bits in
// the codec's frame order (for a SID frame: 35 comfort-noise bits, the SID
// type bit and the 3-bit mode indication, mode bit 0 first, as opencore-amr
// writes them); the layouts differ in their first bytes and bit order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace amr {

constexpr int kFrameTypeSid = 8;
constexpr int kFrameTypeNoData = 15;
constexpr int kMaxCoreBits = 244;

// Core bits of a frame type (SID: 39 with its type and mode bits); 0 else.
int CoreBits(int frameType);

struct FrameBits {
    int frameType = kFrameTypeNoData;
    bool quality = true;              // Q of the storage layout, FQI of IF1
    uint8_t bits[kMaxCoreBits] = {};  // one bit a byte
};

// Reads the frame at `frame` (its length checked by the caller) of a layout.
FrameBits Unpack(const uint8_t* frame, int format);
// Writes a frame in a layout; the requested mode goes into IF1's mode
// fields. Returns the frame length.
int Pack(const FrameBits& f, int requestedMode, int format, uint8_t* out);

}  // namespace amr
