/*
 * Splits an edit-slider row into caption, slider, prefix and edit-box rectangles, placed from left
 * to right.
 */
#include "tunora/slider_geometry.h"

namespace tunora {

EditSliderLayout LayOutEditSlider(int32_t width, int32_t height, int32_t cx, int32_t cy,
                                  int32_t captionWidth, int32_t editWidth, int32_t sliderHeight) {
    // Sizes are given in units of half a cx; 0 or less falls back to a quarter of the width.
    // Example: width 400 and cx 8 with both widths 0 give a caption of 100, an edit box of 92 and
    // a slider of 192 starting at x = 101.
    int32_t captionW = captionWidth > 0 ? captionWidth * cx / 2 : width / 4;
    int32_t editW = editWidth > 0 ? editWidth * cx / 2 : width / 4 - cx;
    EditSliderLayout layout;
    layout.caption = {0, 0, captionW, height};
    layout.slider = {captionW + 1, height - sliderHeight, width - 2 * cx - editW - captionW,
                     sliderHeight};
    layout.prefix = {width - editW - cx - 1, height - cy, cx, cy};
    layout.edit = {width - editW, height - cy, editW, cy};
    return layout;
}

}  // namespace tunora
