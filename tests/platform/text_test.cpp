// The shared text readers, case by case.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// Hex digits of either case map to 0 to 15. The characters just outside those ranges ('/', ':',
// 'g', 'G'), NUL and space give -1.
TEST(Text, HexDigitValue) {
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10},  {'F', 15},
                 {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'\0', -1}, {' ', -1}};
    // int(c.c) prints the character code, so NUL and space are readable in a failure.
    for (const auto& c : cases) EXPECT_EQ(plat::HexDigitValue(c.c), c.value) << int(c.c);
}

TEST(Text, EscapeControlsWritesEveryControlByteAsAnEscape) {
    const struct {
        std::string_view text;
        const char* escaped;
    } cases[] = {{"", ""},
                 {"plain C:\\a b.bin", "plain C:\\a b.bin"},
                 {"a\r\nb", "a\\x0D\\x0Ab"},
                 {std::string_view("\0\x1F\x7F", 3), "\\x00\\x1F\\x7F"},
                 {"\x80\xB9\xFF ~", "\x80\xB9\xFF ~"}};
    // Bytes 0x00 to 0x1F and 0x7F become \xHH with upper-case hex. Space, '~', backslashes and
    // bytes from 0x80 up are left as they are.
    for (const auto& c : cases) {
        EXPECT_EQ(plat::EscapeControls(c.text), c.escaped) << c.escaped;
        // HasControls must be true exactly when escaping changed the text, which ties the two
        // functions to the same set of bytes.
        EXPECT_EQ(plat::HasControls(c.text), c.text != c.escaped) << c.escaped;
    }
}

// Each named set holds its characters and no others of the low ASCII range.
TEST(Text, BlankSets) {
    using plat::BlankSet;
    const struct {
        BlankSet set;
        std::string_view blanks;
    } cases[] = {{BlankSet::kSpaceTab, " \t"},
                 {BlankSet::kLine, " \t\r\n"},
                 {BlankSet::kScanf, " \t\n\v\f\r"}};
    for (const auto& c : cases) {
        // Every code from 0 to 127 is tried, so a set with one character too many or too few
        // fails.
        for (int ch = 0; ch < 128; ++ch) {
            const bool blank = c.blanks.find(char(ch)) != std::string_view::npos;
            EXPECT_EQ(plat::IsBlank(char(ch), c.set), blank) << int(c.set) << " " << ch;
        }
        // char(0xA0) may be negative where char is signed, and IsBlank must still say no for every
        // set.
        EXPECT_FALSE(plat::IsBlank(char(0xA0), c.set));
    }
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
    // Digits are read from the start: "7z" gives 7. "z7", a leading blank or a NUL before the
    // digit gives 0. Eight digits of mixed case fill all 32 bits.
    for (const auto& c : cases) EXPECT_EQ(plat::LeadingHex(c.text), c.value) << c.text;
}

TEST(Text, SameTextIgnoresOnlyTheCaseOfLetters) {
    const struct {
        std::string_view a, b;
        bool same;
    } cases[] = {
        {"Content-Length", "content-length", true},
        {"CHUNKED", "chunked", true},
        {"udp", "UDP", true},
        {"", "", true},
        {"g726", "g72", false},
        {"amr", "arm", false},
        {"[", "{", false},
        {"@", "`", false},
    };
    // Only ASCII letters fold: '[' and '{', and '@' and '`', are 0x20 apart like case pairs yet
    // must differ. Texts of different length never match.
    for (const auto& c : cases) EXPECT_EQ(plat::SameText(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(Text, LowerTextLowersOnlyCapitals) {
    const struct {
        std::string_view text, lower;
    } cases[] = {
        {"MP4", "mp4"},
        {"3Gpp2", "3gpp2"},
        {"already lower", "already lower"},
        {"", ""},
        {"@[`{", "@[`{"},
        {"\xC4\xD6", "\xC4\xD6"},  // bytes past ASCII stay
        {std::string_view("A\0B", 3), std::string_view("a\0b", 3)},
    };
    // Only 'A' to 'Z' change. Digits, the punctuation next to the letter ranges, bytes past 0x7F
    // and an embedded NUL pass through, and the length is kept.
    for (const auto& c : cases) EXPECT_EQ(plat::LowerText(c.text), c.lower) << c.text;
}

TEST(Text, FileExtensionIsTheTextAfterTheLastDot) {
    const struct {
        std::string_view name, extension;
    } cases[] = {
        {"clip.MP4", "MP4"},
        {"d:\\rec\\RecordAt_11_07_05.264", "264"},
        {"a.tar.gz", "gz"},
        {"ends.", ""},
        {"noextension", "noextension"},
        {"", ""},
        {"dir.d/name", "d/name"},
    };
    // The extension is whatever follows the last '.' anywhere in the text, even across a
    // separator, so "dir.d/name" gives "d/name". With no dot the whole name comes back, and a
    // trailing dot gives empty text.
    for (const auto& c : cases) EXPECT_EQ(plat::FileExtension(c.name), c.extension) << c.name;
}

TEST(Text, TrimBlanks) {
    const struct {
        std::string_view text, trimmed;
    } cases[] = {
        {" \tchunked \t\r", "chunked"},
        {"a b", "a b"},
        {"   ", ""},
        {"", ""},
        {"\rx", "\rx"},
        {"x\n", "x\n"},
    };
    // Leading spaces and tabs are dropped. At the end, spaces, tabs and the '\r' of the first row
    // are dropped too, but a leading '\r' and a trailing '\n' stay.
    for (const auto& c : cases) EXPECT_EQ(plat::TrimBlanks(c.text), c.trimmed) << c.text;
}

TEST(Text, LineWalkGivesEveryLineBetweenFeeds) {
    const struct {
        std::string_view text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"HTTP/1.1 200 OK\r\nA: 1\r\n", {"HTTP/1.1 200 OK\r", "A: 1\r", ""}},
        {"\n\n", {"", "", ""}},
    };
    // Lines split at '\n' only, so each keeps its '\r'. Text ending in a feed yields a final empty
    // line, and empty text yields one empty line.
    for (const auto& c : cases) {
        plat::LineWalk walk(c.text);
        std::vector<std::string_view> lines;
        std::string_view line;
        while (lines.size() < 8 && walk.Next(&line)) lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_FALSE(walk.Next(&line));
    }
}

}  // namespace
