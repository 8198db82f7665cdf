// Geometry of the bitmap slider: where a value's thumb sits, which value a
// pixel means, how a drag is limited and how keys move the position.
// Portable, so that it is tested without a window system.
#pragma once

#include <cstdint>

namespace widgets {

// Along the slider's axis (x for a horizontal slider, y for a vertical one).
struct SliderAxis {
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t length = 0;      // client width (or height)
    int32_t thumb = 0;       // thumb width (or height)
    int32_t marginLow = 0;   // left (or top) margin
    int32_t marginHigh = 0;  // right (or bottom) margin

    // The thumb centre of value v.
    int32_t ValueToPixel(int32_t v) const;
    // The value at thumb centre p.
    int32_t PixelToValue(int32_t p) const;
    // The end of the active channel for fill value v.
    int32_t FillPoint(int32_t v) const;
    // A drag's thumb centre kept inside the channel.
    int32_t ClampCentre(int32_t p) const;
    // Offset kept while dragging when the press at x hit the thumb of
    // position; 0 (the centre jumps to the cursor) otherwise.
    int32_t GrabOffset(int32_t x, int32_t position) const;
};

// Position limited to at most maximum, then at least minimum.
int32_t ClampPosition(int32_t position, int32_t minimum, int32_t maximum);
// New position for a navigation key (virtual-key code), before clamping;
// false for keys that do not move the slider.
bool KeyMovePosition(uint32_t key, int32_t position, int32_t minimum, int32_t maximum, int32_t page,
                     int32_t* moved);

}  // namespace widgets
