// Small readers of the camera's "var" statement replies, all bounded by the
// text they are given and saturating where a number would overflow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace strevo {

// The leading decimal (optional blanks, optional sign) as atoi reads it,
// held to the int32 range; 0 when there is none.
int32_t LeadingInt(std::string_view text);
// a + b held to the int32 range.
int32_t SaturatingAdd(int32_t a, int32_t b);
// text without any double quote.
std::string WithoutQuotes(std::string_view text);
// text without its leading "v", "a", "r" and blank characters.
std::string_view WithoutVarPrefix(std::string_view text);

// Walks the statements of a reply: each is the text before the next ";",
// and the walk goes on three characters after it (";\r\n"), never past the
// end. Stops at a statement that starts with ";".
class StatementWalk {
public:
    explicit StatementWalk(std::string_view reply) : rest_(reply) {}
    bool Next(std::string_view* statement);

private:
    std::string_view rest_;
};

}  // namespace strevo
