// One writer and one reader on a small ring, the writer clearing it now and
// then as the live input does when the ring fills. Every record read must be
// whole: its payload is derived from its sequence number.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "stream_ring.h"

namespace plavextest {

inline uint8_t PatternByte(uint32_t seq, uint32_t i) {
    return static_cast<uint8_t>((seq * 131u + i * 7u) ^ (i >> 3));
}

// Empty string on success, else what went wrong.
inline std::string RunRingStress(uint32_t records, uint32_t capacity) {
    plavex::CStreamRingBuffer ring;
    if (ring.Init(capacity) != 0) return "init";
    std::atomic<bool> done{false};
    std::string failure;
    std::thread reader([&] {
        std::vector<uint8_t> out(capacity);
        uint32_t lastSeq = 0;
        bool any = false;
        for (;;) {
            uint32_t L = 0;
            const bool finished = done.load();
            const int32_t r = ring.Read(out.data(), static_cast<uint32_t>(out.size()), &L);
            if (r != 0) {
                if (finished) break;
                std::this_thread::yield();
                continue;
            }
            uint32_t seq = 0;
            std::memcpy(&seq, out.data(), 4);
            const uint32_t length = L - 8;
            if (any && seq <= lastSeq) failure = "order";
            for (uint32_t i = 0; i < length; ++i) {
                if (out[8 + i] != PatternByte(seq, i)) failure = "torn record";
            }
            if (length != 1 + seq % 997) failure = "length";
            lastSeq = seq;
            any = true;
            if (!failure.empty()) break;
        }
    });
    std::vector<uint8_t> payload(1000);
    for (uint32_t seq = 1; seq <= records; ++seq) {
        const uint32_t length = 1 + seq % 997;
        for (uint32_t i = 0; i < length; ++i) payload[i] = PatternByte(seq, i);
        // The time-stamp field carries the sequence number.
        while (ring.Write(payload.data(), length, seq, 0) != 0) {
            if (ring.FillLevel() >= 9000) ring.Clear();
            std::this_thread::yield();
        }
        if (seq % 61 == 0) ring.Clear();
    }
    done.store(true);
    reader.join();
    return failure;
}

}  // namespace plavextest
