/*
 * Checks that AlignedFrameBuffer gives a zeroed data block on a 16-byte boundary, keeps a distance
 * byte just before it, and starts its cursor at Data(). It also checks that Reset zeroes the
 * descriptor words and rewinds the cursor, and that a capacity too large to size yields a null
 * Data().
 */
#include "context/aligned_frame_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace strevo {
namespace {

TEST(AlignedFrameBuffer, DataIsZeroedAlignedAndCursorStartsThere) {
    // The capacities fall below, on and just past multiples of 16, so every rounding case is
    // covered; even capacity 0 must give a non-null aligned pointer.
    for (uint32_t capacity : {0u, 1u, 15u, 16u, 1024u, 4097u}) {
        AlignedFrameBuffer buffer(capacity);
        ASSERT_NE(buffer.Data(), nullptr) << capacity;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % 16, 0u);
        // The byte before Data() must lie in 1..16 and is never 0, so there is always at least one
        // byte in front of the aligned start to hold it.
        const uint8_t distance = buffer.Data()[-1];
        EXPECT_GE(distance, 1);
        EXPECT_LE(distance, 16);
        EXPECT_EQ(buffer.Capacity(), capacity);
        for (uint32_t i = 0; i < capacity; ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;
        EXPECT_EQ(buffer.Cursor(), buffer.Data());
        for (int i = 0; i < AlignedFrameBuffer::kDescriptorWords; ++i) {
            if (i != AlignedFrameBuffer::kCursorWord) {
                EXPECT_EQ(buffer.Word(i), 0u);
            }
        }
    }
}

TEST(AlignedFrameBuffer, ResetClearsTheDescriptorAndRewindsTheCursor) {
    AlignedFrameBuffer buffer(320);
    buffer.SetWord(0, 7);
    buffer.SetWord(9, 9);
    // The cursor word stores an address as a uintptr_t; moving it 100 bytes in lets the test see
    // Reset put it back at Data().
    buffer.SetWord(AlignedFrameBuffer::kCursorWord,
                   reinterpret_cast<uintptr_t>(buffer.Data() + 100));
    buffer.Reset();
    EXPECT_EQ(buffer.Word(0), 0u);
    EXPECT_EQ(buffer.Word(9), 0u);
    EXPECT_EQ(buffer.Cursor(), buffer.Data());
}

// A capacity whose block size would wrap gets no data instead of a block
// too small for it; its reset leaves the cursor alone.
TEST(AlignedFrameBuffer, CapacityThatWrapsTheBlockSizeGetsNoData) {
    AlignedFrameBuffer buffer(UINT32_MAX - 8);
    EXPECT_EQ(buffer.Data(), nullptr);
    // With no data block there is no start to rewind to, so the value written here must survive
    // Reset.
    buffer.SetWord(AlignedFrameBuffer::kCursorWord, 1234);
    buffer.Reset();
    EXPECT_EQ(buffer.Word(AlignedFrameBuffer::kCursorWord), 1234u);
}

}  // namespace
}  // namespace strevo
