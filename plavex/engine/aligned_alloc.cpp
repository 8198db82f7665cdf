#include "aligned_alloc.h"

#include <cstdlib>

namespace plavex {

// The byte in front of the returned address holds its distance from the
// heap block (1..16), so AlignedFree finds the block without a table.
void* AlignedCalloc(uint32_t size) {
    auto* block = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(size) + 16u));
    if (block == nullptr) return nullptr;
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(block) & 15u;
    const uint32_t offset = misalign == 0 ? 16u : static_cast<uint32_t>(16u - misalign);
    uint8_t* aligned = block + offset;
    aligned[-1] = static_cast<uint8_t>(offset);
    return aligned;
}

void AlignedFree(void* p) {
    if (p == nullptr) return;
    auto* aligned = static_cast<uint8_t*>(p);
    std::free(aligned - aligned[-1]);
}

}  // namespace plavex
