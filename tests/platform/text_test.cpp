// The shared text readers, case by case.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(Text, HexDigitValue) {
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10},  {'F', 15},
                 {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'\0', -1}, {' ', -1}};
    for (const auto& c : cases) EXPECT_EQ(plat::HexDigitValue(c.c), c.value) << int(c.c);
}

TEST(Text, LeadingHexStopsAtTheFirstOtherCharacter) {
    const struct {
        std::string_view text;
        uint32_t value;
    } cases[] = {
        {"c0", 0xC0},
        {"A8", 0xA8},
        {"7", 7},
        {"7z", 7},
        {"z7", 0},
        {"", 0},
        {" 1", 0},
        {std::string_view("\0"
                          "1",
                          2),
         0},
        {"deadBEEF", 0xDEADBEEF},
        {"1f90", 0x1F90},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::LeadingHex(c.text), c.value) << c.text;
}

}  // namespace
