// The stream connection read in large pieces: one receive takes in whatever
// the camera has sent so far (a picture's packets arrive together), and the
// framed packets are then cut from memory. A receive for each packet's
// prefix and another for its body would cost a readability wait and a
// receive per piece; where each of those is a round trip to another process
// (Wine's server), that is most of a channel's processor time after the
// decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "live/byte_source.h"

namespace strevo {

// What one receive may take in: several pictures of a 1080p stream.
constexpr size_t kReadAheadBytes = 256 * 1024;

class ReadAheadSource final : public ByteSource {
public:
    // The store is allocated here (std::bad_alloc when it cannot be).
    explicit ReadAheadSource(ByteSource& lower, size_t capacity = kReadAheadBytes);

    // Bytes taken in and not handed out yet: they can be read without a wait.
    size_t Buffered() const { return end_ - begin_; }
    // Receives asked of the connection so far.
    uint64_t Receives() const { return receives_; }

    // As ByteSource: a receive from the connection only when nothing is
    // buffered; a request at least as large as the store bypasses it.
    int Recv(void* buffer, size_t capacity, uint32_t timeoutMs) override;
    int RecvExact(void* buffer, size_t length, uint32_t timeoutMs) override;

private:
    ByteSource& lower_;
    std::vector<uint8_t> store_;
    size_t begin_ = 0;
    size_t end_ = 0;
    uint64_t receives_ = 0;
};

}  // namespace strevo
