/*
 * Reads box headers and bodies from the file at absolute positions, and decodes big-endian fields
 * from bytes already in memory. ReadBox and ReadBody both go through ReadAt, which refuses any
 * range not wholly inside the size the reader holds. ByteCursor turns any overrun into zeros and a
 * cleared ok flag, so a parser can read a whole structure and test once at the end.
 */
#include "mp4/mp4_box.h"

#include <cstring>

namespace plavex::media::mp4 {

bool FileReader::ReadAt(int64_t at, void* out, size_t length) {
    // The length test is a subtraction so a huge length cannot wrap: with size_ 100 and at 90, a
    // length of 11 fails because 11 > 10.
    if (at < 0 || at > size_ || int64_t(length) > size_ - at) return false;
    if (!file_->Seek(at, plat::SeekFrom::kBegin)) return false;
    return file_->Read(out, length) == length;
}

bool FileReader::ReadBox(int64_t at, int64_t limit, Box* box) {
    uint8_t h[16];
    // Only the 8-byte compact header is read first; h has room for the 64-bit size that may follow
    // it.
    if (limit - at < 8 || !ReadAt(at, h, 8)) return false;
    ByteCursor c(h, 8);
    uint64_t size = c.U32();
    box->type = c.U32();
    box->start = at;
    box->body = at + 8;
    box->toLimit = size == 0;
    if (size == 1) {
        if (limit - at < 16 || !ReadAt(at + 8, h + 8, 8)) return false;
        ByteCursor wide(h + 8, 8);
        size = wide.U64();
        box->body = at + 16;
        // A 64-bit size below its own 16 header bytes is raised to 16, and one above half of
        // INT64_MAX is capped, keeping at + size inside int64_t for positions below that cap.
        if (size < 16) size = 16;
        if (size > uint64_t(INT64_MAX / 2)) size = uint64_t(INT64_MAX / 2);
    } else if (size == 0) {
        size = uint64_t(limit - at);
    } else if (size < 8) {
        size = 8;
    }
    box->end = at + int64_t(size);
    return true;
}

bool FileReader::ReadBody(const Box& box, size_t maxBytes, std::vector<uint8_t>* out) {
    const int64_t n = box.BodySize();
    if (n < 0 || uint64_t(n) > maxBytes) return false;
    out->resize(size_t(n));
    return n == 0 || ReadAt(box.body, out->data(), size_t(n));
}

bool ByteCursor::Need(size_t length) {
    // size_ - at_ cannot wrap because at_ never passes size_. Once ok_ is false, every later read
    // fails, even one of zero bytes.
    if (ok_ && length <= size_ - at_) return true;
    ok_ = false;
    at_ = size_;
    return false;
}

uint8_t ByteCursor::U8() {
    return Need(1) ? data_[at_++] : 0;
}

uint16_t ByteCursor::U16() {
    if (!Need(2)) return 0;
    const uint16_t v = uint16_t(data_[at_] << 8 | data_[at_ + 1]);
    at_ += 2;
    return v;
}

uint32_t ByteCursor::U24() {
    if (!Need(3)) return 0;
    const uint32_t v = uint32_t(data_[at_]) << 16 | uint32_t(data_[at_ + 1]) << 8 | data_[at_ + 2];
    at_ += 3;
    return v;
}

uint32_t ByteCursor::U32() {
    // The high half is read in its own statement so it is taken before the low half; after an
    // overrun both halves are 0.
    const uint32_t high = U16();
    return high << 16 | U16();
}

uint64_t ByteCursor::U64() {
    const uint64_t high = U32();
    return high << 32 | U32();
}

bool ByteCursor::Take(uint8_t* out, size_t length) {
    if (!Need(length)) return false;
    if (length != 0) std::memcpy(out, data_ + at_, length);
    at_ += length;
    return true;
}

void ByteCursor::Skip(size_t length) {
    if (Need(length)) at_ += length;
}

uint32_t ReadDescriptorLength(ByteCursor* c) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = c->U8();
        // Each byte adds 7 bits, most significant first, and a clear top bit ends the length:
        // bytes 0x81 0x10 give 1 << 7 | 0x10 = 144. After four bytes the loop stops whatever the
        // last top bit is.
        length = length << 7 | (b & 0x7F);
        if ((b & 0x80) == 0) break;
    }
    return length;
}

}  // namespace plavex::media::mp4
