// Zeroed 16-byte aligned blocks (the SIMD kernels and media buffers rely on
// the alignment).
#pragma once

#include <cstddef>

namespace plat {

// size zeroed bytes at a 16-byte aligned address, or NULL.
void* AlignedCalloc(size_t size);
// Frees a block from AlignedCalloc; NULL does nothing.
void AlignedFree(void* block);

}  // namespace plat
