// Zeroed 16-byte aligned blocks for the engine's large media buffers.
#pragma once

#include <cstdint>

namespace plavex {

// size zeroed bytes at a 16-byte aligned address, or NULL.
void* AlignedCalloc(uint32_t size);
// Frees a block from AlignedCalloc; NULL does nothing.
void AlignedFree(void* p);

}  // namespace plavex
