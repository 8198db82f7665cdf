// Board values set before a run, from text: one value per line, numbers in
// hexadecimal, '#' starts a comment.
//   8e|8f PAGE REGISTER VALUE   a register behind a page select
//   8a INDEX VALUE              an entry of mailbox 8a
//   8b INDEX VALUE              an entry of mailbox 8b
//   fc INDEX WEIGHT             an AE zone weight, index 0..3e
#pragma once

#include <string>

#include "boardsim/board_simulator.h"

namespace boardsim {

// Applies every line; false at the first line that is none of the above
// (error names it), with the lines before it applied.
bool ApplyPreload(BoardSimulator& board, const std::string& text, std::string* error);

}  // namespace boardsim
