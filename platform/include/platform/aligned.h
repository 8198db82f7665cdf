// Zeroed 16-byte aligned blocks (the SIMD kernels and media buffers rely on
// the alignment).
#pragma once

#include <cstddef>

namespace plat {

// size zeroed bytes at a 16-byte aligned address, or NULL.
void* AlignedCalloc(size_t size);
// Frees a block from AlignedCalloc; NULL does nothing.
void AlignedFree(void* block);
// Lets the system back the untouched pages of a large block with large
// pages where it offers them (Linux transparent huge pages), so that the
// first touch of, say, a picture pool costs a few page faults instead of
// thousands. Only a hint: elsewhere it does nothing.
void AdviseLargePages(void* block, size_t size);

}  // namespace plat
