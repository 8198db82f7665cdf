// Geometry of the value edit-slider: where its four parts go (the bitmap
// slider's own geometry is the shared widget's).
#pragma once

#include <cstdint>

namespace tunora {

struct Box {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct EditSliderLayout {
    Box caption, slider, prefix, edit;
};

// W x H client size, (cx, cy) the extent of the text "0x"; widths in units
// of cx / 2 (0: a quarter of the width).
EditSliderLayout LayOutEditSlider(int32_t width, int32_t height, int32_t cx, int32_t cy,
                                  int32_t captionWidth, int32_t editWidth, int32_t sliderHeight);

}  // namespace tunora
