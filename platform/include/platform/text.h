// Small readers of ASCII text that several rooms share. Each is bounded by
// the view it is given.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat {

// The value of a hexadecimal digit (either case), or -1.
int HexDigitValue(char c);

// The value of the leading hexadecimal digits of text, read the way
// strtoul reads "0x" followed by them: the first other character (or the
// view's end) ends the number, and no digit gives 0. The caller bounds the
// digits by the view (at most 8 keep the value whole).
uint32_t LeadingHex(std::string_view text);

}  // namespace plat
