/*
 * Checks plat's aligned memory. AlignedCalloc must return 16-byte-aligned, zeroed blocks for sizes
 * 1 to 64, and AlignedFree must accept null. ScratchBuffer must grow only in whole steps of its
 * constructor value, keep its address when a request fits, and refuse an overflowing request.
 */
#include "platform/aligned.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(AlignedAlloc, BlocksAreAlignedZeroedAndFreedWhole) {
    std::vector<void*> blocks;
    for (uint32_t size = 0; size < 64; ++size) {
        auto* p = static_cast<uint8_t*>(plat::AlignedCalloc(size + 1));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        for (uint32_t i = 0; i <= size; ++i) EXPECT_EQ(p[i], 0);
        blocks.push_back(p);
    }
    for (void* p : blocks) plat::AlignedFree(p);  // ASan checks the heap blocks
    plat::AlignedFree(nullptr);
}

TEST(ScratchBuffer, GrowsInWholeStepsOnlyWhenAnItemIsLarger) {
    plat::ScratchBuffer buffer(64);
    EXPECT_EQ(buffer.Data(), nullptr);
    struct Case {
        size_t reserve;
        size_t size;  // after the call
        bool remade;
    };
    // With a step of 64: a reserve of 65 rounds up to 128, and 300 rounds up to 320 (five steps).
    const Case cases[] = {
        {0, 64, true},     // an empty item still has an address
        {64, 64, false},   // fits
        {65, 128, true},   // the next whole step
        {10, 128, false},  // never shrinks
        {300, 320, true},
    };
    const uint8_t* before = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserve);
        ASSERT_TRUE(buffer.Reserve(c.reserve));
        EXPECT_EQ(buffer.Size(), c.size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % 16, 0u);
        if (!c.remade) {
            EXPECT_EQ(buffer.Data(), before);
        }
        before = buffer.Data();
        buffer.Data()[c.size - 1] = 1;  // the whole size is usable (ASan)
    }
    // Rounding this up to a step would overflow, so the call must fail.
    EXPECT_FALSE(buffer.Reserve(SIZE_MAX - 10));
    buffer.Release();
    EXPECT_EQ(buffer.Size(), 0u);
}
