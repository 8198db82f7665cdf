// The camera's side of a connection as a buffer: the bytes arrive in order
// and the peer closes after the last one.
#pragma once

#include <algorithm>
#include <cstring>

#include "live/byte_source.h"

namespace strevofuzz {

class MemorySource final : public strevo::ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), left_(size) {}
    int Recv(void* buffer, size_t capacity, uint32_t) override {
        const size_t n = std::min(capacity, left_);
        Take(buffer, n);
        return int(n);
    }
    int RecvExact(void* buffer, size_t length, uint32_t) override {
        if (length > left_) {
            left_ = 0;
            return 0;  // closed before the last byte
        }
        Take(buffer, length);
        return int(length);
    }

private:
    void Take(void* buffer, size_t n) {
        if (n > 0) std::memcpy(buffer, data_, n);
        data_ += n;
        left_ -= n;
    }

    const uint8_t* data_;
    size_t left_;
};

}  // namespace strevofuzz
