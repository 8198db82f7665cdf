/*
 * Serves stream reads from one large in-memory store. It refills the store only when it is empty
 * and passes requests at least as large as the store straight to the underlying connection.
 */
#include "rtp/read_ahead_source.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace strevo {

ReadAheadSource::ReadAheadSource(ByteSource& lower, size_t capacity)
    : lower_(lower), store_(std::max<size_t>(capacity, 1)) {}

int ReadAheadSource::Recv(void* buffer, size_t capacity, uint32_t timeoutMs) {
    // A null or empty request goes to the connection unchanged.
    if (buffer == nullptr || capacity == 0) return lower_.Recv(buffer, capacity, timeoutMs);
    if (Buffered() == 0) {
        ++receives_;
        // This bypass still counts as one receive in receives_.
        if (capacity >= store_.size()) return lower_.Recv(buffer, capacity, timeoutMs);
        const int got = lower_.Recv(store_.data(), store_.size(), timeoutMs);
        // A timeout, a close or an error is returned as is, and the store stays empty.
        if (got <= 0) return got;
        begin_ = 0;
        end_ = size_t(got);
    }
    // For example, a 4-byte request after a 1500-byte receive returns 4 bytes and leaves 1496
    // buffered.
    const size_t n = std::min(capacity, Buffered());
    std::memcpy(buffer, store_.data() + begin_, n);
    begin_ += n;
    return int(n);
}

int ReadAheadSource::RecvExact(void* buffer, size_t length, uint32_t timeoutMs) {
    // Lengths above INT_MAX cannot be reported in the int result, so the connection handles them.
    if (buffer == nullptr || length == 0 || length > size_t(INT_MAX)) {
        return lower_.RecvExact(buffer, length, timeoutMs);
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < length) {
        const int got = Recv(bytes + done, length - done, timeoutMs);
        // A zero or negative result ends the loop and is returned as is.
        if (got <= 0) return got;
        done += size_t(got);
    }
    return int(length);
}

}  // namespace strevo
