/*
 * Splits command text at space characters only, dropping empty words, and reads a word as unsigned
 * hexadecimal of one to eight digits, in either case.
 */
#include "command_text.h"

#include <cctype>

namespace boardsim {

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

bool ParseHexWord(const std::string& word, uint32_t* value) {
    // At most eight digits keep the value within 32 bits: "ffffffff" gives 0xffffffff, while an
    // empty word or nine digits give false.
    if (word.empty() || word.size() > 8) return false;
    uint32_t v = 0;
    for (char c : word) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = v * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(c))
                                  ? c - '0'
                                  : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    *value = v;
    return true;
}

}  // namespace boardsim
