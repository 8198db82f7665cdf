// Texts and numbers the player window derives from files and sliders.
#include "plavista/open_rules.h"

#include <gtest/gtest.h>

namespace plavista {
namespace {

TEST(OpenRules, RawStreamsByTheirLastExtensionExactly) {
    const struct {
        const char* path;
        bool raw;
    } cases[] = {{"C:\\v\\clip.264", true}, {"clip.h264", true},    {"clip.H264", true},
                 {"clip.H264.avi", false},  {"clip.H.264x", false}, {"clip", false},
                 {"clip.Avi", false}};
    // Only the text after the last dot counts, compared without regard to case: ".H264" is raw,
    // while ".H264.avi" and ".H.264x" are not.
    for (const auto& c : cases) EXPECT_EQ(IsRawStream(c.path), c.raw) << c.path;
}

TEST(OpenRules, NamesAndJoinedPaths) {
    // The name is cut at the first dot of the file name, not of the folder, so "rec.d" is skipped.
    EXPECT_EQ(NameToFirstDot("D:\\rec.d\\cam1.2011.avi"), "cam1");
    // A backslash is added after the folder even when it already ends in one.
    EXPECT_EQ(WatermarkLogPath("D:\\", "C:\\a\\cam.avi"), "D:\\\\cam_watermark.txt");
    const std::string longFolder(250, 'f');
    EXPECT_FALSE(WatermarkLogPath(longFolder, "C:\\a\\camera.avi").has_value());
    // A 254-character folder joined with a four-character name is accepted; one character more is
    // refused.
    EXPECT_TRUE(JoinPath(std::string(258 - 4, 'f'), "a.jp").has_value());
    EXPECT_FALSE(JoinPath(std::string(259 - 4, 'f'), "a.jp").has_value());
}

TEST(OpenRules, TimeAndSpeedTexts) {
    EXPECT_EQ(LeftTimeText(true), "KBytes: 0 ");
    EXPECT_EQ(LeftTimeText(false), "00:00:00");
    EXPECT_EQ(RightTimeText(true, 0, 0, 2047), "1");
    EXPECT_EQ(RightTimeText(false, 1, 2, 3), "01:02:03");
    EXPECT_STREQ(SpeedText(0), " ");
    EXPECT_STREQ(SpeedText(3), "8X");
    EXPECT_STREQ(SpeedText(9), " ");
}

TEST(OpenRules, VolumeAndCaptureNames) {
    // The 0..100 slider maps onto 0..65535, rounding down: 65535 * 50 / 100 = 32767.5 gives 32767.
    EXPECT_EQ(VolumeFromSlider(50), 32767);
    EXPECT_EQ(VolumeFromSlider(100), 65535);
    // The two channels are averaged, (65535 + 32767) / 2 = 49151, which is 74.99 percent and
    // truncates to 74.
    EXPECT_EQ(SliderFromVolume(65535, 32767), 74);
    // The year is reduced to its last two digits.
    EXPECT_EQ(CaptureFileName(2011, 2, 3, 12, 5, 9), "CaptureAt_11_02_03_12_05_09.jpg");
}

}  // namespace
}  // namespace plavista
