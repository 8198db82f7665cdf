// A call made of several exchanges stops at the first that fails: nothing
// further is sent, the call returns that exchange's code, and a getter's
// output stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "board_fixture.h"

namespace {

using boardsim::Fault;

// FaultAt(k, f) makes exchange k fail. Since ReceivedCount must then equal k, that exchange
// reached the board and nothing came after it.
class StopRule : public tltest::BoardTest {};

// The codes follow the kind of exchange, not the fault. A failed select or write returns -6, a
// failed read returns -5, and silence returns -3. For example, SetManuelTime's exchange 4 is the
// read-back of register 4 (-5), and its exchange 12 is the last write (-6).
TEST_F(StopRule, FaultAtExchangeK) {
    const Fault wrong{Fault::kWrongPrefix, {}};
    const Fault failure{Fault::kFailure, {}};
    const Fault shortReply{Fault::kShortReply, {}};
    const struct {
        const char* name;
        std::function<int32_t(QORA_Handle, int32_t*)> call;
        uint32_t k;
        Fault fault;
        int32_t expected;
    } cases[] = {
        {"field select", [](QORA_Handle h, int32_t*) { return QORA_Top_SetBypassWdr(h, 1); }, 1,
         wrong, -6},
        {"field read", [](QORA_Handle h, int32_t*) { return QORA_Top_SetBypassWdr(h, 1); }, 2,
         failure, -5},
        {"field second select", [](QORA_Handle h, int32_t*) { return QORA_Top_SetBypassWdr(h, 1); },
         3, shortReply, -6},
        {"field write", [](QORA_Handle h, int32_t*) { return QORA_Top_SetBypassWdr(h, 1); }, 4,
         wrong, -6},
        {"pair getter high", QORA_AWB_GetGainR, 2, wrong, -5},
        {"pair getter low select", QORA_AWB_GetGainR, 3, failure, -6},
        {"pair getter low", QORA_AWB_GetGainR, 4, wrong, -5},
        {"pair setter low", [](QORA_Handle h, int32_t*) { return QORA_AWB_SetGainR(h, 0x123); }, 4,
         wrong, -6},
        {"manual time read-back",
         [](QORA_Handle h, int32_t*) { return QORA_Exposure_SetManuelTime(h, 0x01020304); }, 4,
         wrong, -5},
        {"manual time last write",
         [](QORA_Handle h, int32_t*) { return QORA_Exposure_SetManuelTime(h, 0x01020304); }, 12,
         failure, -6},
        {"manual time getter", QORA_Exposure_GetManuelTime, 8, wrong, -5},
        {"nibble setter's read", [](QORA_Handle h, int32_t*) { return QORA_WDR_SetLumVal(h, 3); },
         2, wrong, -5},
        {"mailbox-b index", [](QORA_Handle h, int32_t*) { return QORA_Sharpen_SetVppEnbale(h, 1); },
         1, wrong, -6},
        {"mailbox-a getter", QORA_Top_GetHue, 2, failure, -5},
        {"on/off getter", QORA_NR_GetIspEnbale, 1, failure, -6},
        {"zone table", [](QORA_Handle h, int32_t* o) { return QORA_Exposure_GetZoneTable(h, o); },
         1, wrong, -5},
        {"silent read", QORA_Top_GetRggb, 2, Fault{Fault::kSilence, {}}, -3},
    };
    // The log is cleared for each case, so the count covers only that case's call. The 63-entry
    // buffer, the zone table's size, is filled with 0x5a5a so that any write into it shows.
    for (const auto& c : cases) {
        board.ClearReceived();
        FaultAt(c.k, c.fault);
        std::vector<int32_t> output(63, 0x5a5a);
        EXPECT_EQ(c.call(handle, output.data()), c.expected) << c.name;
        EXPECT_EQ(board.ReceivedCount(), c.k) << c.name;
        EXPECT_EQ(output, std::vector<int32_t>(63, 0x5a5a)) << c.name;
    }
}

// Exchange 2 is "read 38 40" (see WireSequence BypassWdr on). Because it fails, the register keeps
// 0x05 instead of becoming 0x85.
TEST_F(StopRule, ReadModifyWriteWritesNothingWhenItsReadFailed) {
    board.SetRegister(0x8e, 0, 0x40, 0x05);
    FaultAt(2, {Fault::kWrongPrefix, {}});
    EXPECT_EQ(QORA_Top_SetBypassWdr(handle, 1), -5);
    EXPECT_EQ(board.Register(0x8e, 0, 0x40), 0x05);
}

// Each counter byte costs a select and a read, so bins 0 and 1 use exchanges 1 to 8. Bin 2 is
// filled only after all four counters, so it stays -1 along with the bins whose bytes never came.
TEST_F(StopRule, MultiValueGettersKeepWhatArrivedBeforeTheFault) {
    board.SetRegister(0x8e, 0xc, 0x11, 0x01);
    board.SetRegister(0x8e, 0xc, 0x10, 0x02);
    board.SetRegister(0x8e, 0xc, 0x13, 0x03);
    board.SetRegister(0x8e, 0xc, 0x12, 0x04);
    int32_t bins[5] = {-1, -1, -1, -1, -1};
    FaultAt(9, {Fault::kWrongPrefix, {}});  // the select before bin 3's high byte
    EXPECT_EQ(QORA_Stat_GetHist(handle, bins), -6);
    EXPECT_EQ(board.ReceivedCount(), 9u);
    EXPECT_EQ(bins[0], 0x0102);
    EXPECT_EQ(bins[1], 0x0304);
    EXPECT_EQ(bins[2], -1);
    EXPECT_EQ(bins[3], -1);
    EXPECT_EQ(bins[4], -1);

    // Each threshold takes a select and a one-byte read from registers 0, 2, 4 and 6. That makes
    // exchange 6 the third threshold's read, which returns -5, so only t[0] and t[1] are replaced.
    uint32_t t[4] = {9, 9, 9, 9};
    board.SetRegister(0x8e, 0xc, 0, 1);
    board.SetRegister(0x8e, 0xc, 2, 2);
    FaultAt(6, {Fault::kFailure, {}});
    EXPECT_EQ(QORA_Stat_GetHistThresh(handle, t), -5);
    EXPECT_EQ(t[0], 1u);
    EXPECT_EQ(t[1], 2u);
    EXPECT_EQ(t[2], 9u);
    EXPECT_EQ(t[3], 9u);
}

}  // namespace
