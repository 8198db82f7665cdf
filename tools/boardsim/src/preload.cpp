/*
 * Applies a preload text to a BoardSimulator line by line. A line is read up to any '#' as
 * hexadecimal bytes: four words starting 8e or 8f set a register, three words starting 8a or 8b
 * set a mailbox entry, and three words starting fc set one zone weight. The first line that fails
 * stops the run and reports its number, and earlier lines stay applied.
 */
#include "boardsim/preload.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace boardsim {
namespace {

constexpr uint8_t kZoneWeights = 63;

// Hexadecimal words of a line, each 0..ff; false for anything else.
bool ByteWords(const std::string& line, std::vector<uint8_t>* words) {
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        unsigned long v = std::strtoul(word.c_str(), &end, 16);
        // The whole word must be consumed and its value must be at most 0xff.
        if (end == word.c_str() || *end != '\0' || v > 0xff) return false;
        words->push_back(static_cast<uint8_t>(v));
    }
    return true;
}

bool ApplyLine(BoardSimulator& board, const std::vector<uint8_t>& w) {
    if (w.size() == 4 && (w[0] == 0x8e || w[0] == 0x8f)) {
        board.SetRegister(w[0], w[1], w[2], w[3]);
        return true;
    }
    if (w.size() == 3 && w[0] == 0x8a) {
        board.SetMailboxA(w[1], w[2]);
        return true;
    }
    if (w.size() == 3 && w[0] == 0x8b) {
        board.SetMailboxB(w[1], w[2]);
        return true;
    }
    if (w.size() == 3 && w[0] == 0xfc && w[1] < kZoneWeights) {
        // Updates the whole table to change one weight; resize pads a shorter table to 63 entries,
        // so "fc 05 20" sets weight 5 to 0x20.
        std::vector<uint32_t> zones = board.ZoneTable();
        zones.resize(kZoneWeights, 0);
        zones[w[1]] = w[2];
        board.SetZoneTable(zones);
        return true;
    }
    return false;
}

}  // namespace

bool ApplyPreload(BoardSimulator& board, const std::string& text, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // When there is no '#', find returns npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        std::vector<uint8_t> words;
        // A blank or comment-only line yields no words and passes.
        if (ByteWords(line, &words) && (words.empty() || ApplyLine(board, words))) continue;
        if (error != nullptr) *error = "line " + std::to_string(number) + ": " + line;
        return false;
    }
    return true;
}

}  // namespace boardsim
