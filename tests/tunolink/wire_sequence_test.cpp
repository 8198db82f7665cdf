// The exact requests of register calls, and how getters read what the board
// holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Preset is one register byte put on the simulated board before a call: selector, page, register
// and value.
struct Preset {
    uint8_t selector, page, reg, value;
};

class WireSequence : public tltest::BoardTest {};

// Values on the wire are hex without leading zeros. Read-modify-write setters select, read, select
// again and write. BypassWdr sets and clears 0x80 in 0x05, and IsShowHot turns any nonzero into
// 0x08. DyFilter takes bit 0 of its argument (3 on 0xf0 gives 0xf1). LumVal replaces the high
// nibble with the argument's low four bits (0x1f on 0xa5 gives 0xf5), and SpaceVal replaces the
// low nibble (3 gives 0xa3).
TEST_F(WireSequence, RegisterCalls) {
    const struct {
        const char* name;
        std::vector<Preset> presets;
        std::function<int32_t(QORA_Handle)> call;
        Texts expected;
    } cases[] = {
        {"BypassWdr on",
         {{0x8e, 0, 0x40, 0x05}},
         [](QORA_Handle h) { return QORA_Top_SetBypassWdr(h, 1); },
         {"write 38 8e 0", "read 38 40", "write 38 8e 0", "write 38 40 85"}},
        {"BypassWdr off",
         {{0x8e, 0, 0x40, 0x85}},
         [](QORA_Handle h) { return QORA_Top_SetBypassWdr(h, 0); },
         {"write 38 8e 0", "read 38 40", "write 38 8e 0", "write 38 40 5"}},
        {"IsShowHot any nonzero",
         {{0x8e, 3, 0x40, 0x00}},
         [](QORA_Handle h) { return QORA_DP_SetIsShowHot(h, 7); },
         {"write 38 8e 3", "read 38 40", "write 38 8e 3", "write 38 40 8"}},
        {"DyFilter bit 0 only",
         {{0x8e, 3, 0x41, 0xf0}},
         [](QORA_Handle h) { return QORA_DP_SetDyFilterEnbale(h, 3); },
         {"write 38 8e 3", "read 38 41", "write 38 8e 3", "write 38 41 f1"}},
        {"MeshPageB",
         {{0x8e, 6, 0x41, 0xc7}},
         [](QORA_Handle h) { return QORA_Shading_SetMeshPageB(h, 2); },
         {"write 38 8e 6", "read 38 41", "write 38 8e 6", "write 38 41 27"}},
        {"ManuelTime",
         {},
         [](QORA_Handle h) { return QORA_Exposure_SetManuelTime(h, 0x12345678); },
         {"write 38 8f 2", "write 38 4 78", "write 38 8f 2", "read 38 4", "write 38 8f 2",
          "write 38 5 56", "write 38 8f 2", "read 38 5", "write 38 8f 2", "write 38 6 34",
          "write 38 8f 2", "write 38 7 12"}},
        {"GainR 12 bits",
         {},
         [](QORA_Handle h) { return QORA_AWB_SetGainR(h, 0x1234); },
         {"write 38 8e 6", "write 38 1 2", "write 38 8e 6", "write 38 0 34"}},
        {"BlackOffsetR 16 bits",
         {},
         [](QORA_Handle h) { return QORA_AWB_SetBlackOffsetR(h, 0x1234); },
         {"write 38 8e 6", "write 38 11 12", "write 38 8e 6", "write 38 10 34"}},
        {"LumVal",
         {{0x8e, 7, 4, 0xa5}},
         [](QORA_Handle h) { return QORA_WDR_SetLumVal(h, 0x1f); },
         {"write 38 8e 7", "read 38 4", "write 38 8e 7", "write 38 4 f5"}},
        {"SpaceVal",
         {{0x8e, 7, 4, 0xa5}},
         [](QORA_Handle h) { return QORA_WDR_SetSpaceVal(h, 3); },
         {"write 38 8e 7", "read 38 4", "write 38 8e 7", "write 38 4 a3"}},
        {"NR on",
         {},
         [](QORA_Handle h) { return QORA_NR_SetIspEnbale(h, 1); },
         {"write 38 8e 4", "write 38 0 1c"}},
        {"NR off",
         {},
         [](QORA_Handle h) { return QORA_NR_SetIspEnbale(h, 0); },
         {"write 38 8e 4", "write 38 0 c"}},
        {"Lum",
         {},
         [](QORA_Handle h) { return QORA_Top_SetLum(h, 0x40); },
         {"write 38 8a 9", "write 38 8a 40"}},
        {"3DNR",
         {},
         [](QORA_Handle h) { return QORA_NR_Set3DNREnbale(h, 5); },
         {"write 38 8b 1", "write 38 8b 1"}},
        {"Zone",
         {},
         [](QORA_Handle h) { return QORA_Exposure_SetZone(h, 6, 8, 15); },
         {"write 38 8e e", "write 38 3e f"}},
        {"HistThresh",
         {},
         [](QORA_Handle h) {
             // Equal thresholds pass the order check, so it refuses only a value that falls below
             // the one before it.
             const uint32_t t[4] = {5, 5, 5, 5};
             return QORA_Stat_SetHistThresh(h, t);
         },
         {"write 38 8e c", "write 38 0 5", "write 38 8e c", "write 38 2 5", "write 38 8e c",
          "write 38 4 5", "write 38 8e c", "write 38 6 5"}},
    };
    // Presets stay on the board from case to case, and each case sets the registers it depends on.
    // TakeTexts returns only the requests made since the previous call, so each comparison sees
    // just its own case.
    for (const auto& c : cases) {
        for (const Preset& p : c.presets) board.SetRegister(p.selector, p.page, p.reg, p.value);
        EXPECT_EQ(c.call(handle), 0) << c.name;
        EXPECT_EQ(TakeTexts(), c.expected) << c.name;
    }
}

// Multi-byte getters read the high byte first. ManuelTime, for instance, reads registers 7 down to
// 4, each after its own select. The mailbox-B read requests differ in form: VppEnbale ends in "0"
// and IeEnbale does not.
TEST_F(WireSequence, GetterRequests) {
    const struct {
        const char* name;
        std::function<int32_t(QORA_Handle, int32_t*)> call;
        Texts expected;
    } cases[] = {
        {"VppEnbale", QORA_Sharpen_GetVppEnbale, {"write 38 8b 2", "read 38 8b 0"}},
        {"IeEnbale", QORA_Sharpen_GetIeEnbale, {"write 38 8b 3", "read 38 8b"}},
        {"Gamma type", QORA_Gamma_GetType, {"write 38 8a d", "read 38 8a d"}},
        {"Gamma strength", QORA_Gamma_GetRVal, {"write 38 8a e", "read 38 8a e"}},
        {"Demosaic offset", QORA_Demosaic_GetOffset, {"write 38 8e 8", "read 38 2 d"}},
        {"ManuelTime",
         QORA_Exposure_GetManuelTime,
         {"write 38 8f 2", "read 38 7", "write 38 8f 2", "read 38 6", "write 38 8f 2", "read 38 5",
          "write 38 8f 2", "read 38 4"}},
        {"HotPixCount",
         QORA_DP_GetHotPixCount,
         {"write 38 8e 3", "read 38 4f", "write 38 8e 3", "read 38 4e"}},
        {"AfMetrics",
         QORA_Stat_GetAfMetrics,
         {"write 38 8e d", "read 38 0", "write 38 8e d", "read 38 1"}},
        {"AwbSum",
         QORA_Stat_GetAwbSum,
         {"write 38 8e c", "read 38 53", "write 38 8e c", "read 38 52", "write 38 8e c",
          "read 38 51", "write 38 8e c", "read 38 50"}},
    };
    for (const auto& c : cases) {
        int32_t value = -1;
        EXPECT_EQ(c.call(handle, &value), 0) << c.name;
        EXPECT_EQ(TakeTexts(), c.expected) << c.name;
    }
    // Every register request is 14 bytes.
    QORA_Top_GetRggb(handle, nullptr);
    int32_t v;
    QORA_Top_SetRggb(handle, 1);
    QORA_Top_GetRggb(handle, &v);
    // Every datagram the board received in this test is checked, including any from the call with
    // a null output.
    for (const auto& d : board.Received()) EXPECT_EQ(d.bytes.size(), 14u) << d.Text();
}

// Setting 0x0c reads as NR off, while 0x1c and 0x33 both read as on. HotPixCount keeps only the
// low four bits of its high byte (0xfe and 0x34 give 0x234), but GainR's getter keeps all of 0xf2,
// unlike its 12-bit setter. AwbSum's top byte 0x81 makes the result negative as int32. AfMetrics
// takes its high byte from register 1, though register 0 is read first.
TEST_F(WireSequence, GettersReadWhatTheBoardHolds) {
    const struct {
        const char* name;
        std::vector<Preset> presets;
        std::function<int32_t(QORA_Handle, int32_t*)> call;
        int32_t expected;
    } cases[] = {
        {"NR 1c", {{0x8e, 4, 0, 0x1c}}, QORA_NR_GetIspEnbale, 1},
        {"NR 0c", {{0x8e, 4, 0, 0x0c}}, QORA_NR_GetIspEnbale, 0},
        {"NR other", {{0x8e, 4, 0, 0x33}}, QORA_NR_GetIspEnbale, 1},
        {"Sharpen 4", {{0x8e, 9, 0x40, 4}}, QORA_Sharpen_GetIspEnbale, 0},
        {"Sharpen 7", {{0x8e, 9, 0x40, 7}}, QORA_Sharpen_GetIspEnbale, 1},
        {"Matrix 0", {{0x8e, 8, 0x52, 0}}, QORA_Color_GetColorMatrixEnable, 0},
        {"Matrix 9", {{0x8e, 8, 0x52, 9}}, QORA_Color_GetColorMatrixEnable, 1},
        {"HotPixCount",
         {{0x8e, 3, 0x4f, 0xfe}, {0x8e, 3, 0x4e, 0x34}},
         QORA_DP_GetHotPixCount,
         0x234},
        {"12-bit pair keeps high bits",
         {{0x8e, 6, 1, 0xf2}, {0x8e, 6, 0, 0x34}},
         QORA_AWB_GetGainR,
         0xf234},
        {"MeshPageG", {{0x8e, 6, 0x41, 0xc8}}, QORA_Shading_GetMeshPageG, 2},
        {"LumVal", {{0x8e, 7, 4, 0xa5}}, QORA_WDR_GetLumVal, 0xa},
        {"SpaceVal", {{0x8e, 7, 4, 0xa5}}, QORA_WDR_GetSpaceVal, 5},
        {"AI enable", {{0x8f, 4, 0xa, 0x10}}, QORA_AI_GetEnable, 1},
        {"ManuelTime",
         {{0x8f, 2, 7, 0x12}, {0x8f, 2, 6, 0x34}, {0x8f, 2, 5, 0x56}, {0x8f, 2, 4, 0x78}},
         QORA_Exposure_GetManuelTime,
         0x12345678},
        {"AwbRg", {{0x8e, 0xc, 0x4d, 0x12}, {0x8e, 0xc, 0x4c, 0x34}}, QORA_Stat_GetAwbRg, 0x1234},
        {"AwbBg", {{0x8e, 0xc, 0x4f, 0x56}, {0x8e, 0xc, 0x4e, 0x78}}, QORA_Stat_GetAwbBg, 0x5678},
        {"AwbSum",
         {{0x8e, 0xc, 0x53, 0x81},
          {0x8e, 0xc, 0x52, 2},
          {0x8e, 0xc, 0x51, 3},
          {0x8e, 0xc, 0x50, 4}},
         QORA_Stat_GetAwbSum,
         int32_t(0x81020304)},
        {"AfMetrics", {{0x8e, 0xd, 0, 0x22}, {0x8e, 0xd, 1, 0x11}}, QORA_Stat_GetAfMetrics, 0x1122},
        {"Zone",
         {{0x8e, 0xe, 0x3e, 0x1f}},
         [](QORA_Handle h, int32_t* v) { return QORA_Exposure_GetZone(h, 6, 8, v); },
         15},
    };
    for (const auto& c : cases) {
        for (const Preset& p : c.presets) board.SetRegister(p.selector, p.page, p.reg, p.value);
        int32_t value = -1;
        EXPECT_EQ(c.call(handle, &value), 0) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

// Mailbox-A entry 3 holds 0xa7, and only its low four bits, 7, are returned.
TEST_F(WireSequence, TimeStrengthReadsFourBits) {
    board.SetMailboxA(3, 0xa7);
    int32_t value = -1;
    EXPECT_EQ(QORA_NR_GetTimeStrength(handle, &value), 0);
    EXPECT_EQ(value, 7);
}

// The first zone argument must be 0..6 and the second 0..8. All four calls run while the list is
// built, each returning -1 before any request, so the board hears nothing and the weight stays 99.
TEST_F(WireSequence, ZoneOutsideTheTableIsRefused) {
    int32_t weight = 99;
    for (auto rc :
         {QORA_Exposure_SetZone(handle, 7, 0, 1), QORA_Exposure_SetZone(handle, 0, 9, 1),
          QORA_Exposure_SetZone(handle, -1, 0, 1), QORA_Exposure_GetZone(handle, 0, -1, &weight)})
        EXPECT_EQ(rc, -1);
    EXPECT_EQ(weight, 99);
    EXPECT_EQ(board.ReceivedCount(), 0u);
}

}  // namespace
