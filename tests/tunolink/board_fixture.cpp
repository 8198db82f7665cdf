#include "board_fixture.h"

#include <functional>

#include "platform/socket.h"

namespace tltest {

std::string StartOnFreeLoopback(boardsim::BoardSimulator& board) {
#ifdef _WIN32
    // Wine binds a UDP socket given any loopback address but 127.0.0.1 to
    // all addresses, and its datagrams then leave from 127.0.0.1: a board
    // there would answer from an address the library does not take. Under
    // Wine the board programs take turns on the port, so 127.0.0.1 is free.
    return board.Start(plat::kLoopback) ? std::string("127.0.0.1") : std::string();
#else
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("board");
    const size_t first = std::hash<std::string>()(name) % 250;
    // 127.0.0.2 .. 127.0.0.251; a taken address fails to bind, the next is tried.
    for (size_t i = 0; i < 250; ++i) {
        const uint8_t n = uint8_t(2 + (first + i) % 250);
        if (board.Start(plat::Ipv4(127, 0, 0, n))) return "127.0.0." + std::to_string(n);
    }
    return std::string();
#endif
}

void BoardTest::SetUp() {
    address = StartOnFreeLoopback(board);
    ASSERT_FALSE(address.empty()) << "no free loopback address for the board";
    ASSERT_EQ(QORA_Init(&handle), 0);
    ASSERT_EQ(QORA_SetUrl(handle, address.c_str(), 8000), 0);
}

void BoardTest::TearDown() {
    QORA_DeInit(handle);
    board.Stop();
}

std::vector<std::string> BoardTest::TakeTexts() {
    std::vector<std::string> texts = board.ReceivedTexts();
    board.ClearReceived();
    return texts;
}

}  // namespace tltest
