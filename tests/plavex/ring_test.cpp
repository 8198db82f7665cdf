// The stream ring: its record format and fill measures, a comparison with a
// plain queue under random operations, and concurrent use with clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "platform/aligned.h"
#include "qx_player.h"
#include "ring_stress.h"
#include "stream_ring.h"

namespace {

using plavex::CStreamRingBuffer;

// Deterministic payload: byte i is seed + 3i, wrapping modulo 256.
std::vector<uint8_t> Bytes(uint32_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 3);
    return v;
}

// A record takes its length L (payload plus 8 bytes of time-stamp and key) plus a 4-byte length
// word, rounded up to 4. Here that is 900 + 8 + 4 = 912. A second 912-byte record cannot join the
// first in 1000 bytes, but it fits once the first is read.
TEST(StreamRing, LargeRecordFitsOnlyWhileEmpty) {
    CStreamRingBuffer ring;
    ASSERT_EQ(ring.Init(1000), 0);
    const auto p = Bytes(900, 1);
    uint32_t size = 0;
    ASSERT_EQ(ring.Write(p.data(), 900, 7, 1, &size), 0);
    EXPECT_EQ(size, 912u);
    EXPECT_EQ(ring.Write(p.data(), 900, 8, 0), QX_PLAYER_ERR_BUFFER);
    std::vector<uint8_t> out(1000);
    uint32_t L = 0;
    ASSERT_EQ(ring.Read(out.data(), 1000, &L), 0);
    EXPECT_EQ(L, 908u);
    EXPECT_EQ(ring.Write(p.data(), 900, 8, 0), 0);
}

// Traced: 5 + 8 = 13 bytes read back, plus the 4-byte length word is 17, rounded up to 20.
TEST(StreamRing, FiveBytePayloadIsPaddedToTwentyBytes) {
    CStreamRingBuffer ring;
    ASSERT_EQ(ring.Init(64), 0);
    const uint8_t p[5] = {1, 2, 3, 4, 5};
    uint32_t size = 0;
    ASSERT_EQ(ring.Write(p, 5, 0x11223344, 1, &size), 0);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(ring.Used(), 20);
    uint8_t out[16] = {};
    uint32_t L = 0;
    ASSERT_EQ(ring.Read(out, sizeof(out), &L), 0);
    EXPECT_EQ(L, 13u);
    uint32_t ts = 0, key = 0;
    std::memcpy(&ts, out, 4);
    std::memcpy(&key, out + 4, 4);
    EXPECT_EQ(ts, 0x11223344u);
    EXPECT_EQ(key, 1u);
    EXPECT_EQ(0, std::memcmp(out + 8, p, 5));
}

// Each 20-byte payload takes 32 bytes. The second record fills offsets 32 to 64, so the write
// position wraps to 0, where the next 20-byte record (8 + 8 + 4) goes.
TEST(StreamRing, RecordEndingAtTheStorageEndWrapsPositionToZero) {
    CStreamRingBuffer ring;
    ASSERT_EQ(ring.Init(64), 0);
    const auto p = Bytes(20, 9);
    ASSERT_EQ(ring.Write(p.data(), 20, 0, 0), 0);  // 32 bytes
    std::vector<uint8_t> out(64);
    uint32_t L = 0;
    ASSERT_EQ(ring.Read(out.data(), 64, &L), 0);
    ASSERT_EQ(ring.Write(p.data(), 20, 0, 0), 0);  // ends exactly at 64
    EXPECT_EQ(ring.Used(), 32);
    ASSERT_EQ(ring.Write(p.data(), 8, 0, 0), 0);  // starts at 0
    EXPECT_EQ(ring.Used(), 32 + 20);
}

// Before a successful Init, Used returns the null-pointer error code as its value.
TEST(StreamRing, EmptyReadAndOddCapacity) {
    CStreamRingBuffer ring;
    EXPECT_EQ(ring.Init(0), QX_PLAYER_ERR_INVALID_ARG);
    EXPECT_EQ(ring.Used(), QX_PLAYER_ERR_NULL_PTR);
    ASSERT_EQ(ring.Init(103), 0);
    // 103 is rounded down to 100, a multiple of 4.
    EXPECT_EQ(ring.Capacity(), 100u);  // every length word stays inside
    uint8_t out[8];
    uint32_t L = 99;
    // An empty ring reads as no room, and Discard on it fails with the buffer error.
    EXPECT_EQ(ring.Read(out, 8, &L), QX_PLAYER_ERR_NO_ROOM);
    EXPECT_EQ(ring.Used(), 0);
    EXPECT_EQ(ring.Discard(), QX_PLAYER_ERR_BUFFER);
}

// 112 of 1000 bytes is 11.2 percent, reported as whole percent times 100: 1100.
TEST(StreamRing, FillLevelStepsInWholePercent) {
    CStreamRingBuffer ring;
    ASSERT_EQ(ring.Init(1000), 0);
    const auto p = Bytes(100, 0);
    ASSERT_EQ(ring.Write(p.data(), 100, 0, 0), 0);  // 112 bytes
    EXPECT_EQ(ring.FillLevel(), 1100);
    EXPECT_EQ(ring.RecordCount(), 1);
    ring.Clear();
    EXPECT_EQ(ring.Used(), 0);
    EXPECT_EQ(ring.RecordCount(), 0);
}

// A reader whose buffer is sized from a declared picture size gets a larger
// frame dropped with an error, never written past its buffer.
TEST(StreamRing, RecordLargerThanTheReadersBufferIsDroppedWhole) {
    // The 1008-byte record cannot fit the 100-byte buffer. Read reports its length, removes it and
    // writes nothing, so the next read gets the small record.
    CStreamRingBuffer ring;
    ASSERT_EQ(ring.Init(4096), 0);
    const auto big = Bytes(1000, 5);
    const auto small = Bytes(10, 6);
    ASSERT_EQ(ring.Write(big.data(), 1000, 1, 1), 0);
    ASSERT_EQ(ring.Write(small.data(), 10, 2, 0), 0);
    const uint32_t capacity = 100;
    // The allocation is exactly capacity bytes, so a write past it would fall outside the block.
    auto* out = static_cast<uint8_t*>(plat::AlignedCalloc(capacity));  // exact heap block
    uint32_t L = 0;
    EXPECT_EQ(ring.Read(out, capacity, &L), QX_PLAYER_ERR_NO_ROOM);
    EXPECT_EQ(L, 1008u);
    EXPECT_EQ(ring.RecordCount(), 1);
    ASSERT_EQ(ring.Read(out, capacity, &L), 0);
    EXPECT_EQ(L, 18u);
    EXPECT_EQ(0, std::memcmp(out + 8, small.data(), 10));
    plat::AlignedFree(out);
}

TEST(StreamRing, AgreesWithAQueueUnderRandomOperations) {
    // The fixed seed makes the operation sequence repeatable.
    std::mt19937 rng(20261212);
    CStreamRingBuffer ring;
    const uint32_t capacity = 2000;
    ASSERT_EQ(ring.Init(capacity), 0);
    struct Rec {
        std::vector<uint8_t> payload;
        uint32_t ts, key;
    };
    std::deque<Rec> model;
    uint32_t modelUsed = 0;
    std::vector<uint8_t> out(capacity);
    for (int step = 0; step < 20000; ++step) {
        // Operations 0 to 4 write, 5 to 8 read; 9 clears one time in eight, otherwise discards.
        const int op = rng() % 10;
        if (op < 5) {
            const uint32_t n = rng() % 300;
            Rec r{Bytes(n, static_cast<uint8_t>(step)), static_cast<uint32_t>(step),
                  static_cast<uint32_t>(rng() % 2u)};
            const uint32_t bytes = CStreamRingBuffer::RecordBytes(n + 8);
            // The model accepts a record only when its bytes are strictly fewer than the free
            // bytes; the ring must agree on every write.
            const bool fits = bytes < capacity - modelUsed;
            const int32_t result = ring.Write(r.payload.data(), n, r.ts, r.key);
            ASSERT_EQ(result, fits ? 0 : QX_PLAYER_ERR_BUFFER) << step;
            if (fits) {
                modelUsed += bytes;
                model.push_back(std::move(r));
            }
        } else if (op < 9) {
            uint32_t L = 0;
            const int32_t result = ring.Read(out.data(), capacity, &L);
            if (model.empty()) {
                ASSERT_EQ(result, QX_PLAYER_ERR_NO_ROOM);
                continue;
            }
            ASSERT_EQ(result, 0) << step;
            const Rec& r = model.front();
            ASSERT_EQ(L, r.payload.size() + 8);
            uint32_t ts = 0, key = 0;
            std::memcpy(&ts, out.data(), 4);
            std::memcpy(&key, out.data() + 4, 4);
            ASSERT_EQ(ts, r.ts);
            ASSERT_EQ(key, r.key);
            ASSERT_TRUE(std::equal(r.payload.begin(), r.payload.end(), out.begin() + 8));
            // The model's used count drops by the same rounded record size that RecordBytes gives
            // for the length read.
            modelUsed -= CStreamRingBuffer::RecordBytes(L);
            model.pop_front();
        } else if (rng() % 8 == 0) {
            ring.Clear();
            model.clear();
            modelUsed = 0;
        } else if (!model.empty()) {
            ASSERT_EQ(ring.Discard(), 0);
            modelUsed -= CStreamRingBuffer::RecordBytes(model.front().payload.size() + 8);
            model.pop_front();
        }
        // After every step, the ring's byte and record counts must equal the model's.
        ASSERT_EQ(ring.Used(), static_cast<int32_t>(modelUsed));
        ASSERT_EQ(ring.RecordCount(), static_cast<int32_t>(model.size()));
    }
}

// The writer clears the ring while the reader may be inside a read: every
// record the reader gets is still whole.
TEST(StreamRing, ClearFromTheWriterWhileTheReaderReads) {
    // 30000 records through a 4096-byte ring; an empty string means no torn, reordered or
    // mis-sized record.
    EXPECT_EQ(plavextest::RunRingStress(30000, 4096), "");
}

}  // namespace
