/*
 * Parses the camera's var replies with bounded, saturating helpers: StatementWalk splits a reply
 * into statements, WithoutVarPrefix and WithoutQuotes strip a statement's decoration, and
 * LeadingInt and SaturatingAdd read and combine its numbers without overflow.
 */
#include "camera/camera_text.h"

#include <algorithm>
#include <climits>

namespace strevo {

int32_t LeadingInt(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Capped at INT32_MAX + 1 so a negative value can still reach INT32_MIN; e.g.
        // "-2147483648" gives INT32_MIN exactly, while "99999999999" saturates to INT32_MAX.
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t(INT32_MAX) + 1);
    }
    if (negative) value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

std::string WithoutQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '"') out += c;
    return out;
}

std::string_view WithoutVarPrefix(std::string_view text) {
    // Strips any run of these characters, e.g. "var x=1" becomes "x=1".
    while (!text.empty() && (text.front() == 'v' || text.front() == 'a' || text.front() == 'r' ||
                             text.front() == ' '))
        text.remove_prefix(1);
    return text;
}

bool StatementWalk::Next(std::string_view* statement) {
    size_t end = rest_.find(';');
    if (end == std::string_view::npos || end == 0) return false;
    *statement = rest_.substr(0, end);
    // Skips the ";" and the two characters after it; e.g. "a=1;\r\nb=2;" yields "a=1", then "b=2",
    // then ends on the empty rest.
    rest_.remove_prefix(std::min(rest_.size(), end + 3));
    return true;
}

}  // namespace strevo
