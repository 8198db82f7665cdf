// Bytes and bits of one encode into a bounded output: once the capacity is
// reached every further write is dropped and the writer reports it full.
#pragma once

#include <cstdint>

namespace qxjpeg {

class JpegBitWriter {
public:
    JpegBitWriter(uint8_t* out, int32_t capacity) : out_(out), capacity_(capacity) {}

    void Byte(uint8_t b) {
        if (size_ < capacity_) {
            out_[size_++] = b;
        } else {
            full_ = true;
        }
    }
    void Word(uint32_t w) {
        Byte(static_cast<uint8_t>(w >> 8));
        Byte(static_cast<uint8_t>(w));
    }
    void Marker(uint8_t code) {
        Byte(0xFF);
        Byte(code);
    }

    // n (<= 16) low bits of v, most significant first; a coded 0xFF byte is
    // followed by 0x00.
    void Bits(uint32_t v, int32_t n) {
        acc_ |= (v & ((1u << n) - 1u)) << (32 - pending_ - n);
        pending_ += n;
        while (pending_ >= 8) {
            const auto top = static_cast<uint8_t>(acc_ >> 24);
            Byte(top);
            if (top == 0xFF) Byte(0x00);
            acc_ <<= 8;
            pending_ -= 8;
        }
    }
    // The pending bits padded with 1-bits to a whole byte.
    void Flush() {
        if (pending_ > 0) Bits(0x7F, 8 - pending_);
    }

    bool Full() const { return full_; }
    int32_t Size() const { return size_; }

private:
    uint8_t* out_;
    int32_t capacity_;
    int32_t size_ = 0;
    bool full_ = false;
    uint32_t acc_ = 0;
    int32_t pending_ = 0;
};

}  // namespace qxjpeg
