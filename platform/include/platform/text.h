// Small readers of ASCII text that several rooms share: hexadecimal
// fields, case-blind names, blanks and lines. Each is bounded by the view
// it is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The value of a hexadecimal digit (either case), or -1.
int HexDigitValue(char c);

// The sets of blank characters the tree's text readers skip. They differ on
// purpose: each reader skips what the reading it reproduces skipped.
enum class BlankSet {
    kSpaceTab,  // space, tab: the blanks inside a line
    kLine,      // space, tab, CR, LF
    kScanf,     // space, tab, LF, VT, FF, CR: what scanf and strtol skip
};
bool IsBlank(char c, BlankSet set);

// The value of the leading hexadecimal digits of text, read the way
// strtoul reads "0x" followed by them: the first other character (or the
// view's end) ends the number, and no digit gives 0. The caller bounds the
// digits by the view (at most 8 keep the value whole).
uint32_t LeadingHex(std::string_view text);

// a and b equal when ASCII letters are compared without their case.
bool SameText(std::string_view a, std::string_view b);

// text with its ASCII capitals lowered; every other byte stays as it is.
std::string LowerText(std::string_view text);

// The extension of a file name: the text after the last ".", or the whole
// name when it has none.
std::string_view FileExtension(std::string_view name);

// text with every control character (bytes below 0x20, and 0x7F) written
// as "\x0A"-style escapes, so that text from outside can never end or forge
// a line of a log; every other byte stays as it is.
std::string EscapeControls(std::string_view text);
// True when text holds a control character EscapeControls would escape.
bool HasControls(std::string_view text);

// text without leading blanks (space, tab) and trailing blanks (space, tab,
// CR, the end of a CRLF line).
std::string_view TrimBlanks(std::string_view text);

// Splits text at its line feeds, the feed not included: each call takes the
// next line off *rest into *line. n feeds make n + 1 lines (the last one
// may be empty); false once the last line was taken.
class LineWalk {
public:
    explicit LineWalk(std::string_view text) : rest_(text) {}
    bool Next(std::string_view* line);

private:
    std::string_view rest_;
    bool done_ = false;
};

}  // namespace plat
