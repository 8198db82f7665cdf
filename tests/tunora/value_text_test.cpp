/*
 * Checks the value text helpers: formatting a value as hex or decimal against a maximum, reading
 * the leading number from text, converting text between formats, and the strict parse used for
 * typed input.
 */
#include "tunora/value_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueText, FormatValueByFormatAndMaximum) {
    struct Case {
        uint32_t value;
        int32_t decimal;
        uint32_t maximum;
        const char* shown;
    };
    // A value above the maximum is shown as "0": 300 against 255, and 4 against 3.
    const Case cases[] = {
        {300, 0, 255, "0"}, {255, 0, 255, "ff"}, {255, 1, 255, "255"},
        {0, 0, 3, "0"},     {3, 1, 3, "3"},      {4, 1, 3, "0"},
    };
    for (const Case& c : cases) {
        std::string out;
        tunora::FormatValue(c.value, &out, c.decimal, c.maximum);
        EXPECT_EQ(out, c.shown) << c.value;
    }
}

TEST(ValueText, ParseValueTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        int32_t decimal;
        uint32_t value;
    };
    // ParseValue gives 0 when nothing scans, accepts an 0x or 0X prefix in hex, and skips leading
    // blanks.
    const Case cases[] = {
        {"1f", 0, 31}, {"0x1f", 0, 31}, {"12abc", 1, 12}, {"zz", 0, 0},
        {"", 1, 0},    {"ff", 1, 0},    {" 42", 1, 42},   {"0X10", 0, 16},
    };
    for (const Case& c : cases) EXPECT_EQ(tunora::ParseValue(c.text, c.decimal), c.value) << c.text;
}

TEST(ValueText, ConvertValueTextBetweenFormats) {
    std::string out;
    EXPECT_EQ(tunora::ConvertValueText("ff", 1, 255, &out), 1);
    EXPECT_EQ(out, "255");
    // 256 is above the maximum 255, so the hex text becomes "0"; 100 becomes "64".
    EXPECT_EQ(tunora::ConvertValueText("256", 0, 255, &out), 1);
    EXPECT_EQ(out, "0");
    EXPECT_EQ(tunora::ConvertValueText("100", 0, 255, &out), 1);
    EXPECT_EQ(out, "64");
}

// A typed value that is not a number must never turn into a board write of
// 0; a number followed by other text is read as a scan reads it.
TEST(ValueText, TypedValueIsTheLeadingNumber) {
    struct Case {
        const char* text;
        int32_t decimal;
        bool ok;
        uint32_t value;
    };
    // Values past 32 bits are refused, while "-1" in decimal wraps to 0xFFFFFFFF, and "12zz" in
    // hex keeps the leading 0x12.
    const Case cases[] = {
        {"ff", 0, true, 255},       {"0x1f", 0, true, 31},       {"0X1F", 0, true, 31},
        {" 7 ", 0, true, 7},        {"300", 1, true, 300},       {"zz", 0, false, 0},
        {"", 0, false, 0},          {"0x", 0, true, 0},          {"12abc", 1, true, 12},
        {"ff", 1, false, 0},        {"-1", 1, true, 0xFFFFFFFF}, {"0x0x1", 0, true, 0},
        {"1ffffffff", 0, false, 0}, {"4294967296", 1, false, 0}, {"12zz", 0, true, 0x12},
        {"x1", 0, false, 0},        {" ", 1, false, 0},          {"7 8", 1, true, 7},
    };
    for (const Case& c : cases) {
        // 12345 marks the output as untouched: a refused text must leave it as it was.
        uint32_t value = 12345;
        EXPECT_EQ(tunora::ParseTypedValue(c.text, c.decimal, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345u) << c.text;
    }
}

}  // namespace
