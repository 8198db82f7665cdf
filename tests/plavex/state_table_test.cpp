// The state table, every operation in every state, written out as the rows
// the player is specified with: "=" keeps the state, "-" refuses.
#include "state_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "qx_player.h"

namespace {

// Each row is one operation and holds eight cells for states 0 to 7. For example, row 3, "1 - 3 -
// 3 3 3 3", moves state 0 to 1, is refused in states 1 and 3, and moves every other state to 3.
const char* const kRows[37] = {
    "- - - - - - - -", "5 - - - 5 - - -", "= = = = = = = =", "1 - 3 - 3 3 3 3", "- - - 2 - - - -",
    "- 0 4 4 - 4 4 4", "- = - - - - - -", "= = = = = = = =", "= = = = = - - -", "- = - - - - - -",
    "- = - - - - - -", "- = - - - - - -", "2 - - - - - - -", "- - 0 - 0 - - -", "- - - - - - - -",
    "- - = = 2 - - -", "- - = = - = = =", "- - = = - = = =", "- - = = - = = =", "- - 5 5 - = - -",
    "- = - - - - - -", "- = - - - - - -", "- = - = - - - -", "- = - = - - - -", "= = = = = = = =",
    "= = = = = = = =", "= = = = = = = =", "= - - - - - - -", "= - - - - - - -", "= = = = = = = =",
    "= = = = = = = =", "= = - - - - - -", "= = = = = = = =", "- - = = = = = =", "= - - - = - - -",
    "= = = = = = = =", "= = = = = = = =",
};

TEST(StateTable, EveryOperationInEveryState) {
    for (int op = 0; op < 37; ++op) {
        std::istringstream row(kRows[op]);
        for (int state = 0; state < 8; ++state) {
            std::string cell;
            row >> cell;
            int next = -99;
            // next starts at -99, so it shows whether a refusal stored anything.
            const int result = plavex::LookUpState(state, op, &next);
            SCOPED_TRACE("op " + std::to_string(op) + " state " + std::to_string(state));
            if (cell == "-") {
                EXPECT_EQ(result, QX_PLAYER_ERR_STATE);
                EXPECT_EQ(next, -99);  // nothing stored on refusal
            } else {
                EXPECT_EQ(result, 0);
                // A digit cell is read with stoi as the expected next state.
                EXPECT_EQ(next, cell == "=" ? state : std::stoi(cell));
            }
        }
    }
}

TEST(StateTable, OutsideTheTableIsAnArgumentError) {
    // Each pair is {state, op}; the valid ranges are 0..7 for the state and 0..36 for the
    // operation.
    const int cases[][2] = {{8, 0}, {-1, 0}, {0, 37}, {0, -1}, {100, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(plavex::LookUpState(c[0], c[1], nullptr), QX_PLAYER_ERR_INVALID_ARG);
    }
    // Op 6 in state 1 is "=" in the table, so the lookup succeeds with a null out pointer.
    EXPECT_EQ(plavex::LookUpState(1, 6, nullptr), 0);  // the out word is optional
}

}  // namespace
