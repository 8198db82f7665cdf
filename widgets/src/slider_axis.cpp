/*
 * Maps values to pixels and back along one axis. travel, the length minus both margins and the
 * thumb, is how far the thumb centre can move.
 */
#include "widgets/slider_axis.h"

namespace widgets {

// Example: length 200, margins 10 and 10, thumb 20, range 0..100 gives travel 160; v = 50 gives
// offset 80 and centre 10 + 80 + 10 = 100. The offset truncates toward zero.
int32_t SliderAxis::ValueToPixel(int32_t v) const {
    int32_t travel = length - marginHigh - thumb - marginLow;
    int32_t range = maximum - minimum;
    // An empty range has one place; the thumb sits at the channel's start.
    int32_t offset = range == 0 ? 0
                                : static_cast<int32_t>(static_cast<double>(travel) *
                                                       static_cast<double>(v - minimum) /
                                                       static_cast<double>(range));
    return marginLow + offset + thumb / 2;
}

// The inverse of ValueToPixel: with that example p = 100 gives (100 - 10 - 10) / 160 = 0.5, so
// value 50.
int32_t SliderAxis::PixelToValue(int32_t p) const {
    int32_t travel = length - marginHigh - thumb - marginLow;
    // A thumb as long as the channel leaves no travel, so every pixel means the minimum.
    if (travel <= 0) return minimum;
    double fraction = (static_cast<double>(p) - marginLow - thumb * 0.5) / travel;
    return static_cast<int32_t>(fraction * (maximum - minimum) + minimum);
}

// Spans the channel without subtracting the thumb: with that example v = 50 gives 10 + 0.5 * 180 =
// 100.
int32_t SliderAxis::FillPoint(int32_t v) const {
    int32_t range = maximum - minimum;
    if (range == 0) return marginLow;
    double fraction = static_cast<double>(v - minimum) / range;
    return marginLow + static_cast<int32_t>(fraction * (length - marginHigh - marginLow));
}

// With that example the centre is kept between 20 and 180.
int32_t SliderAxis::ClampCentre(int32_t p) const {
    int32_t low = marginLow + thumb / 2;
    int32_t high = length - marginHigh - thumb / 2;
    if (p < low) p = low;
    if (p > high) p = high;
    return p;
}

int32_t SliderAxis::GrabOffset(int32_t x, int32_t position) const {
    int32_t centre = ValueToPixel(position);
    int32_t half = thumb / 2;
    // Both thumb edges count as a hit.
    return (x >= centre - half && x <= centre + half) ? x - centre : 0;
}

// The maximum is applied first, so with minimum above maximum the result is the minimum.
int32_t ClampPosition(int32_t position, int32_t minimum, int32_t maximum) {
    if (position > maximum) position = maximum;
    if (position < minimum) position = minimum;
    return position;
}

// The result is unclamped: PageDown at 95 with page 10 gives 105, for the caller to clamp. For
// other keys moved is left untouched.
bool KeyMovePosition(uint32_t key, int32_t position, int32_t minimum, int32_t maximum, int32_t page,
                     int32_t* moved) {
    switch (key) {
        case 33:  // PageUp
            *moved = position - page;
            return true;
        case 34:  // PageDown
            *moved = position + page;
            return true;
        case 35:  // End
            *moved = maximum;
            return true;
        case 36:  // Home
            *moved = minimum;
            return true;
        case 37:  // Left
        case 38:  // Up
            *moved = position - 1;
            return true;
        case 39:  // Right
        case 40:  // Down
            *moved = position + 1;
            return true;
        default:
            return false;
    }
}

}  // namespace widgets
