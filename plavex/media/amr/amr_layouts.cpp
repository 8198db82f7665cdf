/*
 * Converts AMR-NB frames between the storage, IF1 and IF2 byte layouts and FrameBits, which holds
 * one core bit per byte. Unpack takes the frame type from the first byte, reads the quality flag
 * where the layout has one, and pulls the core bits: MSB first after the header bytes, or LSB
 * first after IF2's 4-bit type. Pack zeroes the frame and writes the same fields back. FrameBytes
 * derives each frame length from the type's core-bit count, and types with no count are turned
 * into no-data frames.
 */
#include "amr_layouts.h"

#include <cstring>

#include "media/amr_codec.h"

namespace amr {
namespace {

// Core bits for frame types 0..7 and SID (8); CoreBits returns 0 for every other type.
constexpr int kCoreBits[9] = {95, 103, 118, 134, 148, 159, 204, 244, 39};
constexpr uint8_t kNoData[3] = {0x7C, 0xF0, 0x0F};

int HeadBytes(int format) {
    return format == AMR_FORMAT_IF1 ? 3 : 1;
}

void PutMsbFirst(const uint8_t* bits, int n, uint8_t* out) {
    for (int k = 0; k < n; ++k) {
        // Bits are ORed in, so the output must be zeroed first, as Pack does.
        if (bits[k]) out[k >> 3] |= static_cast<uint8_t>(0x80u >> (k & 7));
    }
}

void GetMsbFirst(const uint8_t* in, int n, uint8_t* bits) {
    for (int k = 0; k < n; ++k) bits[k] = (in[k >> 3] >> (7 - (k & 7))) & 1;
}

}  // namespace

int CoreBits(int frameType) {
    return frameType >= 0 && frameType <= kFrameTypeSid ? kCoreBits[frameType] : 0;
}

int FrameType(int format, uint8_t firstByte) {
    switch (format) {
        case AMR_FORMAT_STORAGE:
            // Storage keeps the type in bits 3..6, so 0x3C gives 7; IF1 uses the high nibble and
            // IF2 the low one.
            return (firstByte >> 3) & 0x0F;
        case AMR_FORMAT_IF1:
            return firstByte >> 4;
        case AMR_FORMAT_IF2:
            return firstByte & 0x0F;
        default:
            return -1;
    }
}

int FrameBytes(int format, int frameType) {
    if (format < AMR_FORMAT_STORAGE || format > AMR_FORMAT_IF2) return 0;
    if (frameType == kFrameTypeNoData) return 1;
    const int bits = CoreBits(frameType);
    if (bits == 0) return 0;
    // For type 7 (244 bits), IF2 takes (4 + 244 + 7) / 8 = 31 bytes, storage takes 1 + 31 = 32 and
    // IF1 takes 3 + 31 = 34.
    if (format == AMR_FORMAT_IF2) return (4 + bits + 7) / 8;
    return HeadBytes(format) + (bits + 7) / 8;
}

FrameBits Unpack(const uint8_t* frame, int format) {
    FrameBits f;
    f.frameType = FrameType(format, frame[0]);
    if (format == AMR_FORMAT_STORAGE) f.quality = (frame[0] >> 2) & 1;
    if (format == AMR_FORMAT_IF1) f.quality = (frame[0] >> 3) & 1;
    const int n = CoreBits(f.frameType);
    if (n == 0) {
        f.frameType = kFrameTypeNoData;
        return f;
    }
    if (format == AMR_FORMAT_IF2) {
        for (int k = 0; k < n; ++k) {
            const int bit = k + 4;
            // Core bit k sits at bit (k + 4) & 7 of byte (k + 4) >> 3, counted from the LSB, so
            // bit 0 is bit 4 of byte 0.
            f.bits[k] = (frame[bit >> 3] >> (bit & 7)) & 1;
        }
    } else {
        GetMsbFirst(frame + HeadBytes(format), n, f.bits);
    }
    return f;
}

int Pack(const FrameBits& f, int requestedMode, int format, uint8_t* out) {
    const int n = CoreBits(f.frameType);
    if (n == 0) {
        out[0] = kNoData[format];
        return 1;
    }
    const int length = FrameBytes(format, f.frameType);
    std::memset(out, 0, static_cast<size_t>(length));
    switch (format) {
        case AMR_FORMAT_STORAGE:
            out[0] = static_cast<uint8_t>(f.frameType << 3 | (f.quality ? 4 : 0));
            PutMsbFirst(f.bits, n, out + 1);
            break;
        case AMR_FORMAT_IF1: {
            const bool speech = f.frameType < kFrameTypeSid;
            // For type 7 speech with quality set and mode 7, this gives 0x70 + 8 + 7 = 0x7F, and
            // the next byte is 7 << 5 = 0xE0.
            out[0] = static_cast<uint8_t>(f.frameType * 16 + (f.quality ? 8 : 0) +
                                          (speech ? (requestedMode & 7) : 0));
            out[1] = static_cast<uint8_t>(requestedMode << 5);
            out[2] = 0;
            PutMsbFirst(f.bits, n, out + 3);
            break;
        }
        default:
            out[0] = static_cast<uint8_t>(f.frameType);
            for (int k = 0; k < n; ++k) {
                const int bit = k + 4;
                if (f.bits[k]) out[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
            }
            break;
    }
    return length;
}

}  // namespace amr
