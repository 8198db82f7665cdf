// The INI engine: exact bytes of the writer, what the loader keeps, and
// round trips through both.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ini_file.h"

namespace panoctl {
namespace {

// Deleter for Dict, so every dictionary a test loads is released through inidict_free when the
// test's scope ends, whichever EXPECT fails first.
struct Free {
    void operator()(IniDictionary* d) const { inidict_free(d); }
};
using Dict = std::unique_ptr<IniDictionary, Free>;

// The writer pads names and values with spaces to fixed widths, so expected dumps are built from
// blank counts rather than typed out.
std::string Blanks(size_t n) {
    return std::string(n, ' ');
}

// The returned std::string is built from the dump before d is destroyed, because a return value is
// constructed before the locals' destructors run.
std::string RoundTrip(const std::string& text) {
    Dict d(IniLoadText(text));
    return inidict_dump(d.get());
}

TEST(IniEngine, WritesTheExampleExactly) {
    const std::string out = RoundTrip("[Chnm]\nShowType=2 ;layout\n");
    // Section and key names come out lower-cased. "[chnm]" is 6 bytes plus 43 blanks, a 49-wide
    // header. "showtype" is 8 plus 22, a 30-wide name. The value "2" is quoted and padded to 15. A
    // lone "\r" comes before the kept comment.
    const std::string expected = "[chnm]" + Blanks(43) + "\r\n" + "showtype" + Blanks(22) +
                                 " = \"2" + Blanks(14) + "\"\r;layout\r\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(RoundTrip(out), expected);  // the output loads to the same dictionary
}

TEST(IniEngine, LongSectionNamesKeepTheirBracket) {
    // A 47-byte name plus its brackets exactly fills the 49-wide header. 48, 49 and 80 overflow
    // it, and the header then grows to length + 2 instead of cutting the bracket; for 80 that is
    // 82.
    for (size_t length : {47u, 48u, 49u, 80u}) {
        const std::string name(length, 'a');
        const std::string out = RoundTrip("[" + name + "]\nk=1\n");
        const std::string header = out.substr(0, out.find("\r\n"));
        EXPECT_EQ(header.substr(0, length + 2), "[" + name + "]") << length;
        EXPECT_EQ(header.size(), std::max<size_t>(49, length + 2)) << length;
        Dict d(IniLoadText(out));
        // Entries are looked up as "section:key".
        EXPECT_STREQ(inidict_get_string(d.get(), (name + ":k").c_str(), nullptr), "1");
    }
}

TEST(IniEngine, ItemsBeforeTheFirstSectionAreKept) {
    Dict d(IniLoadText("top=1\n;about top\n[s]\nk=2\n"));
    const std::string out = inidict_dump(d.get());
    Dict again(IniLoadText(out));
    // An item read before any section is stored under the empty section name, hence the leading
    // colon.
    EXPECT_STREQ(inidict_get_string(again.get(), ":top", nullptr), "1");
    EXPECT_STREQ(inidict_get_string(again.get(), "s:k", nullptr), "2");
    EXPECT_NE(out.find(";about top\r\n"), std::string::npos);
    EXPECT_LT(out.find("top"), out.find("[s]"));
}

TEST(IniEngine, OnlyLinesBetweenFeedsAreBlankLines) {
    // The expected dump of "[s]" and "k=1": a 49-wide header and a 30-wide key, as in the example
    // test.
    const std::string item =
        "[s]" + Blanks(46) + "\r\n" + "k" + Blanks(29) + " = \"1" + Blanks(14) + "\"\r\n";
    const struct {
        const char* text;
        std::string dump;
    } cases[] = {
        {"", ""},
        {"[s]\nk=1", item},
        {"[s]\nk=1\n", item},
        {"[s]\r\nk=1\r\n", item},
        {"[s]\nk=1\n\n", item + "\r\n"},
        {"[s]\nk=1\n\n\n", item + "\r\n\r\n"},
    };
    // A missing last newline and CRLF input both dump like "\n" input. Each empty line after the
    // last item adds one "\r\n", and empty text dumps as empty.
    for (const auto& c : cases) EXPECT_EQ(RoundTrip(c.text), c.dump) << c.text;
}

struct ValueCase {
    const char* line;
    const char* value;
};

class IniValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IniValues, LoadAsWritten) {
    Dict d(IniLoadText(std::string("[s]\n") + GetParam().line + "\n"));
    EXPECT_STREQ(inidict_get_string(d.get(), "s:k", "(missing)"), GetParam().value);
}

// Either kind of quote is stripped and inner blanks kept. An unquoted value ends at ';' with
// trailing blanks trimmed. An upper-case key is still found as "s:k".
INSTANTIATE_TEST_SUITE_P(Lines, IniValues,
                         ::testing::Values(ValueCase{"k = \"\"", ""}, ValueCase{"k = ''", ""},
                                           ValueCase{"k = \"a  b\"", "a  b"},
                                           ValueCase{"k = a b ; c", "a b"},
                                           ValueCase{"K = 'x\"y'", "x\"y"},
                                           ValueCase{"k = ;only comment", ""},
                                           ValueCase{"k =", ""}));

TEST(IniEngine, BareWordsBecomeEmptyLinesAndCommentsStay) {
    const std::string out = RoundTrip("; top\n[s]\nword\n   # indented\nk=1\n");
    EXPECT_EQ(out.substr(0, 7), "; top\r\n");
    // The bare "word" comes out as an empty line, and the comment's three-blank indent comes out
    // as 48 blanks.
    EXPECT_NE(out.find("]" + Blanks(46) + "\r\n\r\n" + Blanks(48) + "# indented\r\n"),
              std::string::npos);
}

TEST(IniEngine, ReadsCarriageReturnLineEndsAsLineEnds) {
    Dict d(IniLoadText("[s]\r\nk = v\r\n"));
    EXPECT_STREQ(inidict_get_string(d.get(), "S:K", nullptr), "v");
}

TEST(IniEngine, ANullDictionaryIsEmpty) {
    EXPECT_STREQ(inidict_get_string(nullptr, "a:b", "dflt"), "dflt");
    EXPECT_EQ(inidict_get_int(nullptr, "a:b", 7), 7);
    EXPECT_EQ(inidict_has_entry(nullptr, "a"), 0);
    // On a null dictionary, set_existing reports 1 and add (below) reports -1, while reads give
    // their defaults.
    EXPECT_EQ(inidict_set_existing(nullptr, "a", "b"), 1);
    EXPECT_EQ(inidict_section_count(nullptr), 0);
    EXPECT_EQ(inidict_dump(nullptr), "");
    EXPECT_FALSE(IniSaveFile(nullptr, "D:\\never.ini"));
}

TEST(IniEngine, AddKeepsTheFirstValue) {
    Dict d(inidict_new(0));
    // A section is added with null key and value. A second add of an existing key returns 1 and
    // leaves the first value in place.
    EXPECT_EQ(inidict_add_entry(d.get(), "s", nullptr, nullptr), 0);
    EXPECT_EQ(inidict_add_entry(d.get(), "s", "k", "1"), 0);
    EXPECT_EQ(inidict_add_entry(d.get(), "s", "k", "2"), 1);
    EXPECT_EQ(inidict_add(nullptr, "x", "y"), -1);
    EXPECT_STREQ(inidict_get_string(d.get(), "s:k", nullptr), "1");
    EXPECT_EQ(inidict_section_count(d.get()), 1);
    EXPECT_STREQ(inidict_section_name(d.get(), 0), "s");
}

TEST(IniEngine, HashIsOneAtATimeOverSignedBytes) {
    EXPECT_EQ(inidict_hash(""), 0u);
    EXPECT_EQ(inidict_hash("a"), 0xCA2E9442u);
    // A byte above 127 counts as negative.
    EXPECT_NE(inidict_hash("\xE9"), inidict_hash("\x69"));
}

TEST(IniEngine, OverlongLinesAreCut) {
    const std::string longValue(3000, 'v');
    Dict d(IniLoadText("[s]\nk = " + longValue + "\nj = 2\n"));
    // Consistent with the whole line being cut to kIniMaxLine bytes, four of them "k = ". The next
    // line is still read as its own item.
    EXPECT_EQ(std::string(inidict_get_string(d.get(), "s:k", "")).size(), kIniMaxLine - 4);
    EXPECT_STREQ(inidict_get_string(d.get(), "s:j", nullptr), "2");
}

}  // namespace
}  // namespace panoctl
