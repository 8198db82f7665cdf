// Helpers that drain a stream ring into comparable records.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "stream_ring.h"

namespace plavextest {

// Turns each record read from a stream ring into a time stamp, a key word and a payload, compared
// field by field.
struct RingRecord {
    uint32_t timeStamp;
    uint32_t key;
    std::vector<uint8_t> payload;
    bool operator==(const RingRecord& o) const {
        return timeStamp == o.timeStamp && key == o.key && payload == o.payload;
    }
};

inline std::vector<RingRecord> DrainRing(plavex::CStreamRingBuffer& ring) {
    std::vector<RingRecord> records;
    // Sized to the ring's whole capacity, so any record it holds fits in one read.
    std::vector<uint8_t> out(ring.Capacity());
    uint32_t L = 0;
    // Reads records one by one until Read answers anything but 0.
    while (ring.Read(out.data(), static_cast<uint32_t>(out.size()), &L) == 0) {
        RingRecord r{};
        // A record starts with a 4-byte time stamp, then a 4-byte key word; the payload is the
        // rest, up to the length L.
        std::memcpy(&r.timeStamp, out.data(), 4);
        std::memcpy(&r.key, out.data() + 4, 4);
        r.payload.assign(out.begin() + 8, out.begin() + L);
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace plavextest
