// The board simulator's preloaded values, as the run scripts give them.
#include <gtest/gtest.h>

#include "boardsim/preload.h"

namespace {

// The assertions show how each preload line lands: an 8e or 8f line sets register (selector, page,
// register) to the value, 8a and 8b set an entry of mailbox A or B, and "fc 3e f" sets zone entry
// 0x3e = 62 to 15; every field is hexadecimal, as 0x9d and 0x40 show.
TEST(BoardPreload, SetsRegistersAndMailboxEntries) {
    boardsim::BoardSimulator board;
    std::string error;
    ASSERT_TRUE(boardsim::ApplyPreload(board,
                                       "# Top page\n"
                                       "8e 0 4 2\n"
                                       "8f 2 11 9d   # shared flags\n"
                                       "\n"
                                       "8a 9 40\n"
                                       "8b 1 1\n"
                                       "fc 3e f\n",
                                       &error))
        << error;
    EXPECT_EQ(board.Register(0x8e, 0, 0x4), 2);
    EXPECT_EQ(board.Register(0x8f, 2, 0x11), 0x9d);
    EXPECT_EQ(board.MailboxA(9), 0x40);
    EXPECT_EQ(board.MailboxB(1), 1);
    // The zone table has 63 entries, so 62 is its last index, and entries no line names stay 0.
    ASSERT_EQ(board.ZoneTable().size(), 63u);
    EXPECT_EQ(board.ZoneTable()[62], 15u);
    EXPECT_EQ(board.ZoneTable()[0], 0u);
}

TEST(BoardPreload, StopsAtALineItCannotRead) {
    // Each line is refused for its own reason: a value is missing, 8c is no selector the preload
    // takes, 0x100 is past a byte, "zz" is not hexadecimal, a field is extra, and 0x3f = 63 is one
    // past the 63-entry zone table.
    const char* bad[] = {"8e 0 4", "8c 1 2", "8e 0 4 100", "8a 9 zz", "8b 1 1 1", "fc 3f 1"};
    for (const char* line : bad) {
        boardsim::BoardSimulator board;
        std::string error;
        EXPECT_FALSE(boardsim::ApplyPreload(board, std::string("8a 1 7\n") + line, &error)) << line;
        EXPECT_EQ(error, std::string("line 2: ") + line);
        EXPECT_EQ(board.MailboxA(1), 7);  // the lines before it stay applied
    }
}

}  // namespace
