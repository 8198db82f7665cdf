// A session of the tuning library talking to an in-process board simulator
// on a loopback address of its own (127.0.0.N, port 8000), so that test
// programs can run side by side.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tunolink.h"
#include "boardsim/board_simulator.h"

namespace tltest {

// Starts board on the first free 127.0.0.N:8000, N picked from the running
// test's name (under Wine on 127.0.0.1). The address text, or "" when none
// was free.
std::string StartOnFreeLoopback(boardsim::BoardSimulator& board);

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts the board received since the last call, and forgets them.
    std::vector<std::string> TakeTexts();
    // The k-th exchange from now on (1 = the next) gets the fault.
    void FaultAt(uint32_t k, boardsim::Fault fault) {
        board.InjectFault(board.ExchangeCount() + k, std::move(fault));
    }

    boardsim::BoardSimulator board;
    std::string address;
    QORA_Handle handle = nullptr;
};

}  // namespace tltest
