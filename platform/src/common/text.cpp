/*
 * Small ASCII text helpers: hex escaping and detection of control bytes, hex digit parsing, blank
 * classes and trimming, case folding and comparison, extension lookup, and LineWalk, which hands
 * out the lines of a view one call at a time. Only the letters A to Z are folded, and bytes from
 * 0x80 upward pass through unchanged.
 */
#include "platform/text.h"

namespace plat {
namespace {

char LowerLetter(char c) {
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61); every other byte is returned as it is.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
}

bool IsControl(char c) {
    // The unsigned cast keeps bytes from 0x80 upward out of the control range where char is
    // signed.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!IsControl(c)) {
            out += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        // High nibble first, then low, always two upper-case digits: a newline (0x0A) becomes the
        // four characters \x0A.
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

bool HasControls(std::string_view text) {
    for (char c : text)
        if (IsControl(c)) return true;
    return false;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c, BlankSet set) {
    switch (set) {
        case BlankSet::kSpaceTab:
            return c == ' ' || c == '\t';
        case BlankSet::kLine:
            return c == ' ' || c == '\t' || c == '\r' || c == '\n';
        case BlankSet::kScanf:
            return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return false;
}

uint32_t LeadingHex(std::string_view text) {
    uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        // Parsing stops at the first non-hex character, so "1fz" gives 31 and an empty view gives
        // 0; past eight digits the unsigned value wraps and keeps only the low 32 bits.
        if (digit < 0) break;
        value = value * 16u + static_cast<uint32_t>(digit);
    }
    return value;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
    }
    return true;
}

std::string LowerText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerLetter(c);
    return lower;
}

std::string_view FileExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    // With no dot the whole name comes back; "a.tar.gz" gives "gz" and "name." gives an empty
    // view.
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front(), BlankSet::kSpaceTab)) text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back(), BlankSet::kSpaceTab) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

bool LineWalk::Next(std::string_view* line) {
    if (done_) return false;
    // A view ending in a newline still yields one final empty line, and an empty view yields one
    // empty line; a '\r' before the newline stays part of the line.
    const size_t end = rest_.find('\n');
    *line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
        done_ = true;
        rest_ = {};
    } else {
        rest_.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace plat
