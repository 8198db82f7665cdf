/*
 * Checks how an edit-slider control divides its width between the caption, the slider, the "0x"
 * prefix and the edit.
 */
#include "tunora/slider_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(SliderGeometry, EditSliderLayout) {
    // 200 x 20 control, "0x" 12 x 14, fixed caption 5 and edit 7 half-units.
    tunora::EditSliderLayout l = tunora::LayOutEditSlider(200, 20, 12, 14, 5, 7, 11);
    // Five and seven half-units give 30 and 42 pixels, six each; zeros give 50 and 38.
    EXPECT_EQ(l.caption.width, 30);
    EXPECT_EQ(l.caption.height, 20);
    EXPECT_EQ(l.slider.x, 31);
    EXPECT_EQ(l.slider.y, 9);
    EXPECT_EQ(l.slider.width, 200 - 24 - 42 - 30);
    EXPECT_EQ(l.prefix.x, 200 - 42 - 12 - 1);
    EXPECT_EQ(l.prefix.y, 6);
    EXPECT_EQ(l.edit.x, 158);
    EXPECT_EQ(l.edit.width, 42);
    tunora::EditSliderLayout q = tunora::LayOutEditSlider(200, 20, 12, 14, 0, 0, 11);
    EXPECT_EQ(q.caption.width, 50);
    EXPECT_EQ(q.edit.width, 38);
}

}  // namespace
