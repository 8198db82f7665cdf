// Zeroed 16-byte-aligned blocks for the decoder's buffers.
#pragma once

#include <cstddef>

namespace h264 {

void* AlignedCalloc(size_t size);
void AlignedFree(void* block);

}  // namespace h264
