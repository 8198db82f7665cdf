/*
 * Checks the slider's pixel arithmetic and key handling without a window. A value is mapped onto
 * the travel left after the thumb and the margins, with integer division, ranges of zero and the
 * clamping at the ends. The key steps use the standard virtual-key codes with a page size of 20.
 */
#include "widgets/slider_axis.h"

#include <gtest/gtest.h>

namespace {

// Builds an axis from its range and sizes, leaving the margins as SliderAxis starts them.
widgets::SliderAxis Axis(int32_t length, int32_t thumb, int32_t minimum = 0,
                         int32_t maximum = 100) {
    widgets::SliderAxis axis;
    axis.minimum = minimum;
    axis.maximum = maximum;
    axis.length = length;
    axis.thumb = thumb;
    return axis;
}

TEST(SliderAxis, ValueAndPixelMapBothWays) {
    widgets::SliderAxis axis = Axis(110, 10);  // 100 pixels of travel
    struct Case {
        int32_t value;
        int32_t pixel;
    };
    // Travel is 110 - 10 = 100 and the centre starts half a thumb in, so 37 maps to 5 + 37 = 42,
    // and 42 maps back to 37.
    const Case cases[] = {{0, 5}, {50, 55}, {100, 105}, {37, 42}};
    for (const Case& c : cases) {
        EXPECT_EQ(axis.ValueToPixel(c.value), c.pixel) << c.value;
        EXPECT_EQ(axis.PixelToValue(c.pixel), c.value) << c.pixel;
    }
    axis.marginLow = 4;
    axis.marginHigh = 6;  // 90 pixels of travel
    // Travel is 110 - 10 - 4 - 6 = 90. Value 0 sits at 4 + 5 = 9, and value 100 sits at 9 + 90 =
    // 99.
    EXPECT_EQ(axis.ValueToPixel(0), 9);
    EXPECT_EQ(axis.ValueToPixel(100), 99);
    EXPECT_EQ(axis.FillPoint(50), 4 + 50);
}

TEST(SliderAxis, ProductIsTruncatedTowardZero) {
    widgets::SliderAxis axis = Axis(13, 10, 0, 3);  // 3 pixels for 3 steps
    // 1 * 3 / 3 = 1 pixel of travel, plus half the thumb: 5 + 1 = 6.
    EXPECT_EQ(axis.ValueToPixel(1), 6);
    widgets::SliderAxis odd = Axis(60, 9, 0, 7);  // 51 * 3 / 7 = 21.86
    // The 21.86 is truncated to 21, and half a 9-pixel thumb is 4 after integer division.
    EXPECT_EQ(odd.ValueToPixel(3), 21 + 4);
}

TEST(SliderAxis, GrabOffsetOnlyOnTheThumb) {
    widgets::SliderAxis axis = Axis(110, 10);
    int32_t centre = axis.ValueToPixel(50);
    EXPECT_EQ(axis.GrabOffset(centre + 3, 50), 3);
    EXPECT_EQ(axis.GrabOffset(centre - 5, 50), -5);
    // A point 20 pixels from the centre lies off the 10-pixel thumb, so the offset is 0.
    EXPECT_EQ(axis.GrabOffset(centre + 20, 50), 0);
}

TEST(SliderAxis, DragStopsAtTheEnds) {
    widgets::SliderAxis axis = Axis(110, 10);
    // The centre can only range over half a thumb from each end, 5 to 105.
    EXPECT_EQ(axis.ClampCentre(-40), 5);
    EXPECT_EQ(axis.ClampCentre(500), 105);
    EXPECT_EQ(axis.PixelToValue(axis.ClampCentre(-40)), 0);
    EXPECT_EQ(axis.PixelToValue(axis.ClampCentre(500)), 100);
}

TEST(SliderAxis, EmptyRangeOrTravelDoesNotDivideByZero) {
    widgets::SliderAxis axis = Axis(110, 10, 5, 5);
    // With minimum equal to maximum, a value sits at the start of travel, half a thumb in.
    EXPECT_EQ(axis.ValueToPixel(5), 5);
    EXPECT_EQ(axis.FillPoint(5), 0);
    widgets::SliderAxis tiny = Axis(10, 10);
    // Thumb and length are equal, so there is no travel, and any pixel maps to 0.
    EXPECT_EQ(tiny.PixelToValue(7), 0);
}

TEST(SliderAxis, KeysMoveThePosition) {
    struct Case {
        uint32_t key;
        int32_t from;
        int32_t to;  // after clamping to 0..100
    };
    // Keys 33 to 40 are Page Up, Page Down, End, Home, Left, Up, Right and Down. Paging moves by
    // 20 and arrows by 1, so 95 paged down gives 115, which clamps to 100, and Down from 100 gives
    // 101, which clamps to 100.
    const Case cases[] = {{34, 95, 100}, {33, 10, 0},  {35, 5, 100}, {36, 50, 0},
                          {37, 50, 49},  {38, 50, 49}, {39, 50, 51}, {40, 100, 100}};
    for (const Case& c : cases) {
        int32_t moved = 0;
        ASSERT_TRUE(widgets::KeyMovePosition(c.key, c.from, 0, 100, 20, &moved));
        EXPECT_EQ(widgets::ClampPosition(moved, 0, 100), c.to) << c.key;
    }
    int32_t moved = 0;
    // Key 13 (Enter) is not one the slider handles, so the call answers false.
    EXPECT_FALSE(widgets::KeyMovePosition(13, 50, 0, 100, 20, &moved));
    EXPECT_EQ(widgets::ClampPosition(150, 0, 100), 100);
}

}  // namespace
