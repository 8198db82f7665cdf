/*
 * Builds the normal faces of flat buttons by rewriting 0x00RRGGBB pixels in place, one channel at
 * a time. Each changed pixel comes out with its top byte cleared. Pixels whose low 24 bits match
 * the transparent colour are skipped and keep all 32 bits.
 */
#include "plavista/button_pixels.h"

#include <initializer_list>

namespace plavista {
namespace {

uint32_t Channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

}  // namespace

void DarkenPixels(uint32_t* pixels, size_t count, uint32_t transparent) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i] & 0xFFFFFF;
        if (p == (transparent & 0xFFFFFF)) continue;
        uint32_t out = 0;
        // c - c / 4 in exact arithmetic, then truncated: (3 c) / 4.
        for (int shift : {0, 8, 16}) out |= (Channel(p, shift) * 3 / 4) << shift;
        pixels[i] = out;
    }
}

void GreyPixels(uint32_t* pixels, size_t count, uint32_t transparent) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i] & 0xFFFFFF;
        if (p == (transparent & 0xFFFFFF)) continue;
        // Weights in thousandths keep the truncation exact.
        const uint32_t y =
            (299 * Channel(p, 16) + 587 * Channel(p, 8) + 114 * Channel(p, 0)) / 1000;
        pixels[i] = y << 16 | y << 8 | y;
    }
}

}  // namespace plavista
