// Every register parameter of the board against a list written from the
// register descriptions (page select, register, bit, family), through the
// public exports: what each setter sends and leaves on the board, and what
// each getter reads. The library's own register table is not consulted, so
// a wrong page, register or bit fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

using Setter = int32_t(QX_STDCALL*)(QORA_Handle, int32_t);
using Getter = int32_t(QX_STDCALL*)(QORA_Handle, int32_t*);

// Kind picks which Check method the loop runs for a row. kField and kSwitch share CheckField, so
// both must behave as a one-bit read-modify-write.
enum Kind { kPlain, kField, kSwitch, kOnOff, kBoxA, kBoxB, kPair, kMesh, kNibble };

// The meaning of each member depends on kind. For kBoxA and kBoxB rows, only selector (the mailbox
// index), arg2 and readText are used. For kMesh and kNibble rows, arg is the bit offset of the
// field.
struct Param {
    const char* name;
    Setter set;
    Getter get;
    Kind kind;
    // The first byte of the page-select write "write 38 <selector> <page>", and the first key into
    // the simulated board's registers.
    uint8_t selector;  // 0x8e or 0x8f; for a mailbox its index
    uint8_t page = 0;
    uint8_t reg = 0;   // the register; a pair's high register
    uint8_t arg = 0;   // bit or shift; a pair's low register; on/off: the on value
    uint8_t arg2 = 0;  // pair: high mask; on/off: the off value; mailbox-a: getter mask
    // When set, this replaces the default expected text of the getter's read. For example,
    // Gamma_Type expects "read 38 8a d" instead of "read 38 8a".
    const char* readText = nullptr;  // a getter read sent as written
};

// Expands to the first three members: the name text, such as "Top_Rggb", and the exports
// QORA_Top_SetRggb and QORA_Top_GetRggb. A row naming a pair that lacks either export does not
// compile.
#define P(module, name) #module "_" #name, QORA_##module##_Set##name, QORA_##module##_Get##name

// After the P triple come kind, selector, page, reg, arg, arg2 and readText, in that order. For
// example, {P(WDR, BlackLevel), kPair, 0x8e, 7, 0xb, 0xa, 0xf} selects page 7 through 0x8e, with
// high register 0xb, low register 0xa and high mask 0xf. All rows run against one board, so each
// check seeds whatever it reads.
const Param kParams[] = {
    {P(Top, Rggb), kPlain, 0x8e, 0, 0x4},
    {P(Top, BypassBalanceFe), kField, 0x8e, 0, 0x40, 0},
    {P(Top, BypassGammaFe), kField, 0x8e, 0, 0x40, 1},
    {P(Top, BypassHotPixel), kField, 0x8e, 0, 0x40, 2},
    {P(Top, Bypass3DNR), kField, 0x8e, 0, 0x40, 3},
    {P(Top, BypassGain), kField, 0x8e, 0, 0x40, 6},
    {P(Top, BypassWdr), kField, 0x8e, 0, 0x40, 7},
    {P(Top, BypassShading), kField, 0x8e, 0, 0x41, 0},
    {P(Top, BypassDemosaic), kField, 0x8e, 0, 0x41, 4},
    {P(Top, BypassColorMatrix), kField, 0x8e, 0, 0x41, 5},
    {P(Top, BypassGammaRgb), kField, 0x8e, 0, 0x41, 6},
    {P(Top, BypassISP), kField, 0x8e, 0, 0x43, 2},
    {P(Top, FreezeFirmware), kField, 0x8f, 2, 0x11, 7},
    {P(Top, SlowFrameRate), kPlain, 0x8f, 2, 0xf},
    {P(Top, BaseFps), kPlain, 0x8f, 2, 0x12},
    {P(Top, Lum), kBoxA, 0x9, 0, 0, 0, 0xff},
    {P(Top, Contrast), kBoxA, 0xa, 0, 0, 0, 0xff},
    {P(Top, Saturation), kBoxA, 0xb, 0, 0, 0, 0xff},
    {P(Top, Hue), kBoxA, 0xc, 0, 0, 0, 0xff},
    {P(DP, IsAlgOpen), kField, 0x8f, 2, 0x17, 0},
    {P(DP, IsShowRef), kSwitch, 0x8e, 3, 0x40, 1},
    {P(DP, CorrectEnbale), kSwitch, 0x8e, 3, 0x40, 2},
    {P(DP, IsShowHot), kSwitch, 0x8e, 3, 0x40, 3},
    {P(DP, DyFilterEnbale), kField, 0x8e, 3, 0x41, 0},
    {P(DP, ClusterDetEnbale), kField, 0x8e, 3, 0x41, 1},
    {P(DP, IsShowDyHotPix), kField, 0x8e, 3, 0x41, 3},
    {P(DP, Thresh), kPlain, 0x8e, 3, 0x42},
    {P(DP, T0), kPlain, 0x8e, 3, 0x44},
    {P(DP, T1), kPlain, 0x8e, 3, 0x46},
    {P(DP, T2), kPlain, 0x8e, 3, 0x48},
    {P(DP, T3), kPlain, 0x8e, 3, 0x4a},
    {P(DP, T4), kPlain, 0x8e, 3, 0x4c},
    {P(NR, IspEnbale), kOnOff, 0x8e, 4, 0x0, 0x1c, 0xc},
    {P(NR, Thresh), kPlain, 0x8e, 4, 0x12},
    {P(NR, TarThred), kPlain, 0x8f, 2, 0xe},
    {P(NR, 3DNREnbale), kBoxB, 0x1},
    {P(NR, WndSize), kBoxA, 0x1, 0, 0, 0, 0xff},
    {P(NR, SpaceRange), kBoxA, 0x2, 0, 0, 0, 0xff},
    {P(NR, TimeStrength), kBoxA, 0x3, 0, 0, 0, 0xf},
    {P(NR, TimeLimit), kBoxA, 0x4, 0, 0, 0, 0xff},
    {P(Sharpen, IspEnbale), kOnOff, 0x8e, 9, 0x40, 5, 4},
    {P(Sharpen, IspStrength), kPlain, 0x8e, 9, 0x42},
    {P(Sharpen, IspManuelEnbale), kField, 0x8f, 2, 0x11, 2},
    {P(Sharpen, IspTarStrength), kPlain, 0x8f, 2, 0x14},
    {P(Sharpen, VppEnbale), kBoxB, 0x2, 0, 0, 0, 0, "read 38 8b 0"},
    {P(Sharpen, IeEnbale), kBoxB, 0x3},
    {P(Sharpen, SpStrength), kBoxA, 0x5, 0, 0, 0, 0xff},
    {P(Sharpen, SpLimit), kBoxA, 0x6, 0, 0, 0, 0xff},
    {P(Sharpen, IeRange), kBoxA, 0x7, 0, 0, 0, 0xff},
    {P(Sharpen, IeStrength), kBoxA, 0x8, 0, 0, 0, 0xff},
    {P(Shading, Enable), kField, 0x8e, 6, 0x40, 0},
    {P(Shading, MeshPageR), kMesh, 0x8e, 6, 0x41, 0},
    {P(Shading, MeshPageG), kMesh, 0x8e, 6, 0x41, 2},
    {P(Shading, MeshPageB), kMesh, 0x8e, 6, 0x41, 4},
    {P(AI, Enable), kField, 0x8f, 4, 0xa, 4},
    {P(AI, AlgEnable), kField, 0x8f, 4, 0xa, 5},
    {P(Exposure, MinIntTime), kPair, 0x8f, 2, 0x1, 0x0, 0xff},
    {P(Exposure, MaxIntTime), kPair, 0x8f, 2, 0x3, 0x2, 0xff},
    {P(Exposure, MaxAnalogGain), kPlain, 0x8f, 2, 0x9},
    {P(Exposure, MaxDigitalGain), kPlain, 0x8f, 2, 0xa},
    {P(Exposure, FlikFreq), kPlain, 0x8f, 2, 0x10},
    {P(Exposure, ManuelEnable), kField, 0x8f, 2, 0x11, 5},
    {P(Exposure, AECmps), kPlain, 0x8f, 2, 0x15},
    {P(Exposure, AeStep), kPlain, 0x8f, 4, 0x0},
    {P(Exposure, AeTolerance), kPlain, 0x8f, 4, 0x1},
    {P(WDR, Enable), kField, 0x8e, 7, 0x0, 0},
    {P(WDR, Strength), kPlain, 0x8e, 7, 0x2},
    {P(WDR, SpaceVal), kNibble, 0x8e, 7, 0x4, 0},
    {P(WDR, LumVal), kNibble, 0x8e, 7, 0x4, 4},
    {P(WDR, MaxSlope), kPlain, 0x8e, 7, 0x6},
    {P(WDR, MinSlope), kPlain, 0x8e, 7, 0x8},
    {P(WDR, BlackLevel), kPair, 0x8e, 7, 0xb, 0xa, 0xf},
    {P(WDR, WhiteLevel), kPair, 0x8e, 7, 0xd, 0xc, 0xf},
    {P(WDR, TarStrength), kPlain, 0x8f, 2, 0xc},
    {P(WDR, ManuelEnable), kField, 0x8f, 2, 0x11, 4},
    {P(Gamma, Enable), kField, 0x8e, 9, 0x8, 1},
    {P(Gamma, Type), kBoxA, 0xd, 0, 0, 0, 0xff, "read 38 8a d"},
    {P(Gamma, RVal), kBoxA, 0xe, 0, 0, 0, 0xff, "read 38 8a e"},
    {P(Demosaic, LinearSlope), kPlain, 0x8e, 8, 0x0},
    {P(Demosaic, Offset), kPlain, 0x8e, 8, 0x2, 0, 0, "read 38 2 d"},
    {P(AWB, GainR), kPair, 0x8e, 6, 0x1, 0x0, 0xf},
    {P(AWB, GainGr), kPair, 0x8e, 6, 0x3, 0x2, 0xf},
    {P(AWB, GainGb), kPair, 0x8e, 6, 0x5, 0x4, 0xf},
    {P(AWB, GainB), kPair, 0x8e, 6, 0x7, 0x6, 0xf},
    {P(AWB, BlackOffsetR), kPair, 0x8e, 6, 0x11, 0x10, 0xff},
    {P(AWB, BlackOffsetGr), kPair, 0x8e, 6, 0x13, 0x12, 0xff},
    {P(AWB, BlackOffsetGb), kPair, 0x8e, 6, 0x15, 0x14, 0xff},
    {P(AWB, BlackOffsetB), kPair, 0x8e, 6, 0x17, 0x16, 0xff},
    {P(AWB, AWBEnable), kField, 0x8f, 2, 0x11, 0},
    {P(AWB, RgStrength), kPlain, 0x8f, 2, 0x1c},
    {P(AWB, RbStrength), kPlain, 0x8f, 2, 0x1d},
    {P(Color, ManSatuEnable), kField, 0x8f, 2, 0x11, 3},
    {P(Color, SatuTarget), kPlain, 0x8f, 2, 0x13},
    {P(Color, ColorMatrixEnable), kOnOff, 0x8e, 8, 0x52, 1, 0},
    {P(Color, ColorMatrixRR), kPair, 0x8f, 2, 0x21, 0x20, 0xff},
    {P(Color, ColorMatrixRG), kPair, 0x8f, 2, 0x23, 0x22, 0xff},
    {P(Color, ColorMatrixRB), kPair, 0x8f, 2, 0x25, 0x24, 0xff},
    {P(Color, ColorMatrixGR), kPair, 0x8f, 2, 0x27, 0x26, 0xff},
    {P(Color, ColorMatrixGG), kPair, 0x8f, 2, 0x29, 0x28, 0xff},
    {P(Color, ColorMatrixGB), kPair, 0x8f, 2, 0x2b, 0x2a, 0xff},
    {P(Color, ColorMatrixBR), kPair, 0x8f, 2, 0x2d, 0x2c, 0xff},
    {P(Color, ColorMatrixBG), kPair, 0x8f, 2, 0x2f, 0x2e, 0xff},
    {P(Color, ColorMatrixBB), kPair, 0x8f, 2, 0x31, 0x30, 0xff},
};

#undef P

// Both values are always passed, and a format that uses only one ignores the second. Output longer
// than 31 characters is cut by snprintf.
std::string Hex(const char* format, unsigned a, unsigned b = 0) {
    char text[32];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

// The checks use the fixture's handle, board and TakeTexts. TakeTexts is called between steps to
// compare the requests sent since the last call, and at the end of a check only to drop the rest.
class RegisterMap : public tltest::BoardTest {
protected:
    using Texts = std::vector<std::string>;

    // %x prints lowercase hex without padding. DP rows give "write 38 8e 3", and page 0 gives
    // "write 38 8e 0".
    std::string Select(const Param& p) const { return Hex("write 38 %x %x", p.selector, p.page); }
    std::string Write(unsigned reg, unsigned value) const {
        return Hex("write 38 %x %x", reg, value);
    }
    std::string Read(unsigned reg) const { return Hex("read 38 %x", reg); }
    // At and Put act on the simulated board directly and send nothing. CheckPlain relies on this:
    // after a Put, only the getter's two requests are expected.
    uint8_t At(const Param& p, uint8_t reg) const {
        return board.Register(p.selector, p.page, reg);
    }
    void Put(const Param& p, uint8_t reg, uint8_t value) {
        board.SetRegister(p.selector, p.page, reg, value);
    }
    // Starting at -1 makes a getter that reports success without storing a value show up as a
    // mismatch. A nonzero status is reported, but the value is still returned.
    int32_t Got(const Param& p) {
        int32_t value = -1;
        EXPECT_EQ(p.get(handle, &value), 0) << p.name;
        return value;
    }

    void CheckPlain(const Param& p);
    void CheckField(const Param& p);
    void CheckOnOff(const Param& p);
    void CheckMailboxA(const Param& p);
    void CheckMailboxB(const Param& p);
    void CheckPair(const Param& p);
    void CheckMesh(const Param& p);
    void CheckNibble(const Param& p);
};

// The seed 0x5a and the written 0xa5 are complements, so a stale or mixed-up byte cannot match.
// The setter is expected to write directly, with no read before it.
void RegisterMap::CheckPlain(const Param& p) {
    Put(p, p.reg, 0x5a);
    EXPECT_EQ(Got(p), 0x5a) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{Select(p), p.readText ? p.readText : Read(p.reg)})) << p.name;
    EXPECT_EQ(p.set(handle, 0xa5), 0) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{Select(p), Write(p.reg, 0xa5)})) << p.name;
    EXPECT_EQ(At(p, p.reg), 0xa5) << p.name;
}

// Field and switch-bit: the other bits of the register stay.
void RegisterMap::CheckField(const Param& p) {
    // For arg 6 the bit is 0x40, and the register is seeded with 0xbf. Setting the bit must read
    // first, then write 0xff. Clearing it must give back exactly 0xbf, which shows every other bit
    // is kept in both directions.
    const uint8_t bit = uint8_t(1u << p.arg);
    Put(p, p.reg, uint8_t(~bit));
    EXPECT_EQ(p.set(handle, 1), 0) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{Select(p), Read(p.reg), Select(p), Write(p.reg, 0xff)}))
        << p.name;
    EXPECT_EQ(Got(p), 1) << p.name;
    EXPECT_EQ(p.set(handle, 0), 0) << p.name;
    EXPECT_EQ(At(p, p.reg), uint8_t(~bit)) << p.name;
    EXPECT_EQ(Got(p), 0) << p.name;
    // Drops the texts of the clearing set and of the two gets.
    TakeTexts();
}

// A nonzero argument writes the whole on value, and zero writes the off value, with no read first.
// For NR_IspEnbale, 7 gives "write 38 0 1c" and 0 gives "write 38 0 c". The getter then reads the
// off value that the clearing set left behind.
void RegisterMap::CheckOnOff(const Param& p) {
    EXPECT_EQ(p.set(handle, 7), 0) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{Select(p), Write(p.reg, p.arg)})) << p.name;
    EXPECT_EQ(p.set(handle, 0), 0) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{Select(p), Write(p.reg, p.arg2)})) << p.name;
    EXPECT_EQ(Got(p), 0) << p.name;
    // The sums are 0x2d, 0x25 and 0x21 for the three on/off rows, so the seeded value differs from
    // each row's on value as well as its off value.
    Put(p, p.reg, uint8_t(p.arg2 + 0x21));  // any other value reads as on
    EXPECT_EQ(Got(p), 1) << p.name;
    TakeTexts();
}

// The index is written to 0x8a, then the value to 0x8a, and 0x3c must arrive whole even where the
// getter masks. The getter's result is masked by arg2: 0xc3 & 0xf = 3 for NR_TimeStrength, and
// 0xc3 for the rows with mask 0xff.
void RegisterMap::CheckMailboxA(const Param& p) {
    const std::string index = Hex("write 38 8a %x", p.selector);
    EXPECT_EQ(p.set(handle, 0x3c), 0) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{index, "write 38 8a 3c"})) << p.name;
    EXPECT_EQ(board.MailboxA(p.selector), 0x3c) << p.name;
    board.SetMailboxA(p.selector, 0xc3);
    EXPECT_EQ(Got(p), 0xc3 & p.arg2) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{index, p.readText ? p.readText : "read 38 8a"})) << p.name;
}

// A nonzero argument (5) is sent and stored as 1, and zero is stored as 0. The getter reports the
// stored 1.
void RegisterMap::CheckMailboxB(const Param& p) {
    const std::string index = Hex("write 38 8b %x", p.selector);
    EXPECT_EQ(p.set(handle, 5), 0) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{index, "write 38 8b 1"})) << p.name;
    EXPECT_EQ(board.MailboxB(p.selector), 1) << p.name;
    EXPECT_EQ(Got(p), 1) << p.name;
    EXPECT_EQ(TakeTexts(), (Texts{index, p.readText ? p.readText : "read 38 8b"})) << p.name;
    EXPECT_EQ(p.set(handle, 0), 0) << p.name;
    EXPECT_EQ(board.MailboxB(p.selector), 0) << p.name;
    TakeTexts();
}

// 0x1234 splits into a masked high byte, written first, and a low byte, each after its own select.
// For WDR_BlackLevel this gives "write 38 b 2" and then "write 38 a 34".
void RegisterMap::CheckPair(const Param& p) {
    EXPECT_EQ(p.set(handle, 0x1234), 0) << p.name;
    EXPECT_EQ(TakeTexts(),
              (Texts{Select(p), Write(p.reg, 0x12 & p.arg2), Select(p), Write(p.arg, 0x34)}))
        << p.name;
    Put(p, p.reg, 0xab);
    Put(p, p.arg, 0xcd);
    // With 0xab high and 0xcd low the result is 0xabcd. This holds even for rows whose high mask
    // is 0xf.
    EXPECT_EQ(Got(p), 0xabcd) << p.name;  // the high register read whole
    TakeTexts();
}

// The two-bit mesh fields keep the other two and write bits 6 and 7 as 0.
void RegisterMap::CheckMesh(const Param& p) {
    // 0xc7 sets bits 6 and 7 plus bits 0 to 2. Setting the value 6 stores 2 in the field. At
    // offset 0 the register becomes 0x06, at offset 2 it becomes 0x0b, and at offset 4 it becomes
    // 0x27.
    Put(p, p.reg, 0xc7);
    EXPECT_EQ(p.set(handle, 6), 0) << p.name;  // only the low two bits count
    const uint8_t field = uint8_t(3u << p.arg);
    EXPECT_EQ(At(p, p.reg), uint8_t((0xc7 & 0x3f & ~field) | (2u << p.arg))) << p.name;
    EXPECT_EQ(Got(p), 2) << p.name;
    TakeTexts();
}

// The register is seeded with 0xa5, and only the low nibble c of 0x1c counts. Offset 0 replaces
// the low nibble, giving 0xac; offset 4 replaces the high one, giving 0xc5. The getter returns the
// nibble shifted down, 0xc. Only offsets 0 and 4 are handled.
void RegisterMap::CheckNibble(const Param& p) {
    Put(p, p.reg, 0xa5);
    EXPECT_EQ(p.set(handle, 0x1c), 0) << p.name;
    const uint8_t expected = p.arg == 0 ? 0xac : 0xc5;
    EXPECT_EQ(TakeTexts(), (Texts{Select(p), Read(p.reg), Select(p), Write(p.reg, expected)}))
        << p.name;
    EXPECT_EQ(Got(p), 0xc) << p.name;
    TakeTexts();
}

// Texts are drained before each row so that a previous row's leftovers cannot shift its
// expectations. Each failure carries p.name, and the loop runs on past failures.
TEST_F(RegisterMap, EveryParameterUsesItsPageRegisterAndBits) {
    for (const Param& p : kParams) {
        TakeTexts();
        switch (p.kind) {
            case kPlain:
                CheckPlain(p);
                break;
            case kField:
            case kSwitch:
                CheckField(p);
                break;
            case kOnOff:
                CheckOnOff(p);
                break;
            case kBoxA:
                CheckMailboxA(p);
                break;
            case kBoxB:
                CheckMailboxB(p);
                break;
            case kPair:
                CheckPair(p);
                break;
            case kMesh:
                CheckMesh(p);
                break;
            case kNibble:
                CheckNibble(p);
                break;
        }
    }
}

// The low two bits of 0x4f give the high part: 0xfe & 3 = 2, so 2 << 8 | 0x12 = 0x212. Register
// 0x4f is read before 0x4e, each after its own select.
TEST_F(RegisterMap, HotPixelCountIsTenBitsOfTwoRegisters) {
    board.SetRegister(0x8e, 3, 0x4f, 0xfe);
    board.SetRegister(0x8e, 3, 0x4e, 0x12);
    int32_t count = -1;
    EXPECT_EQ(QORA_DP_GetHotPixCount(handle, &count), 0);
    EXPECT_EQ(count, 0x212);
    EXPECT_EQ(TakeTexts(), (std::vector<std::string>{"write 38 8e 3", "read 38 4f", "write 38 8e 3",
                                                     "read 38 4e"}));
}

// Setters send the caller's value as it comes; only the setters that say so
// cut it to their field first.
TEST_F(RegisterMap, OnlyTheSettersThatSaySoCutTheValue) {
    // The register is cleared so that a masked write leaves 1, where writing 3 unmasked would
    // leave 3.
    board.SetRegister(0x8e, 3, 0x41, 0);
    EXPECT_EQ(QORA_DP_SetDyFilterEnbale(handle, 3), 0);  // bit 0 of the value only
    EXPECT_EQ(board.Register(0x8e, 3, 0x41), 1);
    // Seeding 0x01 and then writing 3 << 1 gives 0x07, which also shows that bit 0 is kept.
    board.SetRegister(0x8e, 0, 0x40, 0x01);
    TakeTexts();
    EXPECT_EQ(QORA_Top_SetBypassGammaFe(handle, 3), 0);  // 3 << 1, as the caller gave it
    EXPECT_EQ(TakeTexts().back(), "write 38 40 7");
    EXPECT_EQ(QORA_Top_SetRggb(handle, 0x123), 0);  // plain value unmasked
    EXPECT_EQ(TakeTexts().back(), "write 38 4 123");
    EXPECT_EQ(QORA_Exposure_SetZone(handle, 0, 1, 0x123), 0);  // zone weights unmasked
    EXPECT_EQ(TakeTexts().back(), "write 38 1 123");
    // Only the fourth threshold, 0x100, is checked, through the last write.
    const uint32_t thresholds[4] = {1, 2, 3, 0x100};  // thresholds unmasked
    EXPECT_EQ(QORA_Stat_SetHistThresh(handle, thresholds), 0);
    EXPECT_EQ(TakeTexts().back(), "write 38 6 100");
    // A text longer than the 14-byte request is cut by the request, not by
    // the setter.
    EXPECT_EQ(QORA_Top_SetHue(handle, 0x1ab), 0);
    // "write 38 8a 1ab" has 15 characters, and cutting it to 14 leaves "write 38 8a 1a".
    EXPECT_EQ(TakeTexts().back(), "write 38 8a 1a");
}

}  // namespace
