// Box headers and bounded byte cursors of the ISO base media file format.
// Every size a file claims is checked in 64 bits against the box that holds
// it before anything is read or allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_stream.h"

namespace plavex::media::mp4 {

constexpr uint32_t FourCc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

struct Box {
    int64_t start = 0;
    int64_t body = 0;  // first byte after the header
    int64_t end = 0;
    uint32_t type = 0;
    bool toLimit = false;  // its size field was 0: it reaches whatever ends it
    int64_t BodySize() const { return end - body; }
};

// Positioned reads of the open file.
class FileReader {
public:
    FileReader(plat::FileStream* file, int64_t size) : file_(file), size_(size) {}
    int64_t Size() const { return size_; }
    // A file that grew since it was opened.
    void SetSize(int64_t size) { size_ = size; }
    // All length bytes at position at, or false.
    bool ReadAt(int64_t at, void* out, size_t length);
    // The box header at position at inside [.., limit); a size of 0 reaches
    // limit, 1 takes the 64-bit size, other sizes below 8 count as 8. The
    // end is not clamped: callers decide about boxes that overrun.
    bool ReadBox(int64_t at, int64_t limit, Box* box);
    // The body of a box read whole, refused above maxBytes.
    bool ReadBody(const Box& box, size_t maxBytes, std::vector<uint8_t>* out);

private:
    plat::FileStream* file_;
    int64_t size_;
};

// Big-endian reads from memory; reading past the end yields zeros and
// clears ok().
class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteCursor(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U24();
    uint32_t U32();
    uint64_t U64();
    bool Take(uint8_t* out, size_t length);
    void Skip(size_t length);
    size_t Left() const { return size_ - at_; }
    size_t At() const { return at_; }
    const uint8_t* Here() const { return data_ + at_; }
    bool ok() const { return ok_; }

private:
    bool Need(size_t length);
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Expandable descriptor length: 7 bits per byte, at most 4 bytes.
uint32_t ReadDescriptorLength(ByteCursor* c);

}  // namespace plavex::media::mp4
