// Splitting a command datagram into words and reading its hexadecimal
// numbers, as the board does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boardsim {

// The words of a text, split at blanks.
std::vector<std::string> SplitWords(const std::string& text);
// A whole word of hexadecimal digits; false for anything else.
bool ParseHexWord(const std::string& word, uint32_t* value);

}  // namespace boardsim
