// The normal faces a flat button makes from its hover face: darker by a
// quarter, or grey. Pixels are 32-bit 0x00RRGGBB values (a 32-bit DIB's
// layout); pixels of the transparent colour are kept as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plavista {

// Each channel c becomes c - 0.25 c, truncated.
void DarkenPixels(uint32_t* pixels, size_t count, uint32_t transparent);
// Each pixel becomes its luminance 0.299 R + 0.587 G + 0.114 B, truncated.
void GreyPixels(uint32_t* pixels, size_t count, uint32_t transparent);

}  // namespace plavista
