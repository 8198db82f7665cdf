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
