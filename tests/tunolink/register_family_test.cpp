// Every register parameter of the map, by family: what is set reads back,
// and a read-modify-write of a shared register keeps the other bits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board_fixture.h"
#include "register_table.h"
#include "session.h"

namespace {

using tunolink::Family;
using tunolink::RegisterEntry;

// Two values per family that differ in every bit the family carries, and
// what a getter gives back for each.
struct FamilyValues {
    // first and second are written; firstRead and secondRead are what the getter must then return,
    // which may differ from what was written.
    int32_t first, firstRead, second, secondRead;
};

// The expected reads follow each family's rule: a switch-bit write of 9 reads back 1, a mailbox-A
// read is the value masked (0xc3 & mask), and field and pair families pick their values by the
// entry's mask.
FamilyValues ValuesFor(const tunolink::RegisterDesc& d) {
    switch (d.family) {
        case Family::kPlain:
            return {0xa5, 0xa5, 0x5a, 0x5a};
        case Family::kField:
            return d.mask == 1 ? FamilyValues{1, 1, 0, 0} : FamilyValues{2, 2, 1, 1};
        case Family::kSwitchBit:
            return {9, 1, 0, 0};
        case Family::kOnOff:
            return {1, 1, 0, 0};
        case Family::kMailboxA:
            return {0xc3, 0xc3 & d.mask, 0x3c, 0x3c & d.mask};
        case Family::kMailboxB:
            return {1, 1, 0, 0};
        case Family::kPair:
            return d.mask == 0xf ? FamilyValues{0xabc, 0xabc, 0x543, 0x543}
                                 : FamilyValues{0xbeef, 0xbeef, 0x4110, 0x4110};
        case Family::kNibble:
            return {9, 9, 6, 6};
    }
    return {};
}

// "write 38 8e 6" -> selector 0x8e, page 6.
void SelectOf(const char* select, uint8_t* selector, uint8_t* page) {
    // ASSERT_EQ in a void helper returns only from SelectOf, so on a bad select text the caller
    // goes on with selector and page at 0.
    unsigned s = 0, p = 0;
    ASSERT_EQ(std::sscanf(select, "write 38 %x %x", &s, &p), 2) << select;
    *selector = uint8_t(s);
    *page = uint8_t(p);
}

class RegisterFamilies : public tltest::BoardTest {
protected:
    // The session behind the fixture's handle is looked up in the registry on every call.
    tunolink::CCmdClient& client() { return *tunolink::Sessions().Registry().Find(handle); }
};

// Read-only entries are skipped, and the final count expects exactly kRegisterCount - 1 entries
// checked, so the table holds one read-only entry.
TEST_F(RegisterFamilies, EveryParameterReadsBackWhatWasSet) {
    size_t checked = 0;
    for (size_t i = 0; i < tunolink::kRegisterCount; ++i) {
        const RegisterEntry& e = tunolink::RegisterEntries()[i];
        if (e.readOnly) continue;
        const FamilyValues v = ValuesFor(e.desc);
        int32_t read = -1;
        EXPECT_EQ(SetRegister(client(), e.desc, v.first), 0) << e.name;
        EXPECT_EQ(GetRegister(client(), e.desc, &read), 0) << e.name;
        EXPECT_EQ(read, v.firstRead) << e.name;
        EXPECT_EQ(SetRegister(client(), e.desc, v.second), 0) << e.name;
        EXPECT_EQ(GetRegister(client(), e.desc, &read), 0) << e.name;
        EXPECT_EQ(read, v.secondRead) << e.name;
        ++checked;
    }
    EXPECT_EQ(checked, tunolink::kRegisterCount - 1);  // all but the hot-pixel count
}

// Each value round-trips unchanged through the public setter and getter, so read must equal value
// exactly.
TEST_F(RegisterFamilies, ExportsReachTheirParameters) {
    // One export per family through the public interface.
    const struct {
        const char* name;
        int32_t(QX_STDCALL* set)(QORA_Handle, int32_t);
        int32_t(QX_STDCALL* get)(QORA_Handle, int32_t*);
        int32_t value;
    } cases[] = {
        {"plain", QORA_Top_SetRggb, QORA_Top_GetRggb, 3},
        {"field", QORA_Top_SetFreezeFirmware, QORA_Top_GetFreezeFirmware, 1},
        {"switch-bit", QORA_DP_SetCorrectEnbale, QORA_DP_GetCorrectEnbale, 1},
        {"on/off", QORA_Sharpen_SetIspEnbale, QORA_Sharpen_GetIspEnbale, 1},
        {"mailbox-a", QORA_Sharpen_SetIeStrength, QORA_Sharpen_GetIeStrength, 0x77},
        {"mailbox-b", QORA_Sharpen_SetVppEnbale, QORA_Sharpen_GetVppEnbale, 1},
        {"pair", QORA_Color_SetColorMatrixBB, QORA_Color_GetColorMatrixBB, 0xfedc},
        {"nibble", QORA_WDR_SetSpaceVal, QORA_WDR_GetSpaceVal, 0xd},
        {"mesh", QORA_Shading_SetMeshPageR, QORA_Shading_GetMeshPageR, 3},
        {"32 bits", QORA_Exposure_SetManuelTime, QORA_Exposure_GetManuelTime, int32_t(0xdeadbeef)},
    };
    for (const auto& c : cases) {
        int32_t read = -1;
        EXPECT_EQ(c.set(handle, c.value), 0) << c.name;
        EXPECT_EQ(c.get(handle, &read), 0) << c.name;
        EXPECT_EQ(read, c.value) << c.name;
    }
}

// Only the families that share a register with other bits are checked; the board's register is
// preset to a pattern before each write, so any bit outside the field that changes shows up.
TEST_F(RegisterFamilies, SharedRegisterWritesKeepTheOtherBits) {
    size_t checked = 0;
    for (size_t i = 0; i < tunolink::kRegisterCount; ++i) {
        const RegisterEntry& e = tunolink::RegisterEntries()[i];
        const auto& d = e.desc;
        if (d.family != Family::kField && d.family != Family::kSwitchBit &&
            d.family != Family::kNibble)
            continue;
        uint8_t selector = 0, page = 0;
        SelectOf(d.select, &selector, &page);
        const uint32_t field = uint32_t(d.mask) << d.shift;
        // The shading mesh fields write bits 6 and 7 as 0.
        const bool mesh = std::string(e.name).find("MeshPage") != std::string::npos;
        for (uint8_t pattern : {uint8_t(0xff), uint8_t(0x00), uint8_t(0xa5), uint8_t(0x5a)}) {
            board.SetRegister(selector, page, d.reg, pattern);
            // The value is the field of the pattern inverted, so every field bit changes: with
            // shift 2, mask 3 and pattern 0xa5, field is 0x0c, (0xa5 >> 2) & 3 is 1 and value is
            // 2.
            const int32_t value = int32_t(~(pattern >> d.shift) & d.mask);  // flips the field
            ASSERT_EQ(SetRegister(client(), d, value), 0) << e.name;
            // Bits outside the field keep the pattern; in the example above (0xa5 & ~0x0c) | (2 <<
            // 2) = 0xa1 | 0x08 = 0xa9.
            uint32_t expected = (pattern & ~field) | ((uint32_t(value) << d.shift) & field);
            // A switch-bit write sets or clears its whole field on any nonzero or zero value, so
            // the plain masked form does not apply.
            if (d.family == Family::kSwitchBit)
                expected = value ? pattern | field : pattern & ~field;
            if (mesh) expected &= 0x3f;
            EXPECT_EQ(board.Register(selector, page, d.reg), expected & 0xff)
                << e.name << " pattern " << int(pattern);
        }
        ++checked;
    }
    // At least 30 entries of these three families must have been exercised.
    EXPECT_GE(checked, 30u);
}

}  // namespace
