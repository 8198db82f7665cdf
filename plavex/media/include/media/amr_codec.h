// The AMR-NB interface behind the AMR_* exports: the three frame layouts
// (storage, IF1, IF2) over the codec of opencore-amr, and a packet decoder
// for callers that hold a run of storage frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qx_amr.h"

namespace amr {

// Frame length in bytes of a frame type in a layout, the first byte
// included; 0 for frame types 9..14 and for a layout outside 0..2.
int FrameBytes(int format, int frameType);
// The frame type that the first byte of a frame names in a layout (-1 for a
// layout outside 0..2).
int FrameType(int format, uint8_t firstByte);

class Decoder {
public:
    static std::unique_ptr<Decoder> Create();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // One frame of `available` bytes in a layout into 160 samples; refuses a
    // frame that runs past the bytes present (AMR_E_NULL_INPUT).
    uint32_t Decode(const uint8_t* frame, size_t available, int16_t* samples, int format);

private:
    Decoder() = default;
    bool Restart();
    void* codec_ = nullptr;
    bool homedBefore_ = true;
};

class Encoder {
public:
    static std::unique_ptr<Encoder> Create(bool dtx);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // 160 samples into one frame (out holds AMR_MAX_FRAME_BYTES); the frame
    // length in bytes, or a result code with its top bit set.
    int Encode(const int16_t* samples, uint8_t* out, int mode, int format);

private:
    Encoder() = default;
    bool Restart();
    void* codec_ = nullptr;
    bool dtx_ = false;
};

// Decodes every storage-layout frame of a packet into consecutive 160-sample
// blocks of `samples` (room for maxFrames of them): a frame type without a
// length (9..14) skips its one byte, a frame cut short by the end of the
// packet ends the walk. Returns the number of frames decoded; *consumed, when
// given, the bytes used.
size_t DecodePacket(Decoder& decoder, const uint8_t* packet, size_t size, int16_t* samples,
                    size_t maxFrames, size_t* consumed = nullptr);

}  // namespace amr
