// The access families of the board's 8-bit ISP registers. Each exported
// register parameter is one RegisterDesc; each family has one setter and one
// getter implementation.
#pragma once

#include <cstdint>

#include "cmd_client.h"

namespace tunolink {

enum class Family : uint8_t {
    kPlain,      // the whole register
    kField,      // bits (value & mask) << shift, read-modify-write keeping keep
    kSwitchBit,  // one bit, set by any nonzero value
    kOnOff,      // a whole-register switch written with fixed commands
    kMailboxA,   // numeric entry behind mailbox 8a
    kMailboxB,   // flag entry behind mailbox 8b
    kPair,       // 16-bit value in a high and a low register
    kNibble,     // 4-bit half of a register; the setter reads the other half first
};

struct RegisterDesc {
    Family family;
    const char* select;           // page select, or mailbox index command
    uint8_t reg;                  // the register; the high register of a pair
    uint8_t low = 0;              // the low register of a pair
    uint8_t shift = 0;            // field: position
    uint8_t mask = 0xff;          // field: width; mailbox-a getter mask; pair: setter's high mask
    uint8_t keep = 0;             // field setter: the bits of the old value that stay
    bool maskValue = false;       // field setter: the value is cut to the field first
    uint8_t readHighMask = 0xff;  // pair getter: the high register's bits that count
    const char* readText = nullptr;   // a getter read sent instead of "read 38 <reg>"
    const char* onCommand = nullptr;  // on/off
    const char* offCommand = nullptr;
    uint8_t offValue = 0;
};

constexpr RegisterDesc Plain(const char* select, uint8_t reg, const char* readText = nullptr) {
    return {.family = Family::kPlain, .select = select, .reg = reg, .readText = readText};
}
constexpr RegisterDesc Field(const char* select, uint8_t reg, uint8_t bit) {
    return {.family = Family::kField,
            .select = select,
            .reg = reg,
            .shift = bit,
            .mask = 1,
            .keep = uint8_t(~(1u << bit))};
}
// A one-bit field whose setter uses only bit 0 of the value; the other field
// setters send the value shifted as it comes (the caller keeps it in range).
constexpr RegisterDesc FieldOfBit0(const char* select, uint8_t reg, uint8_t bit) {
    RegisterDesc d = Field(select, reg, bit);
    d.maskValue = true;
    return d;
}
constexpr RegisterDesc SwitchBit(const char* select, uint8_t reg, uint8_t bit) {
    return {.family = Family::kSwitchBit, .select = select, .reg = reg, .shift = bit, .mask = 1};
}
constexpr RegisterDesc OnOff(const char* select, uint8_t reg, const char* on, const char* off,
                             uint8_t offValue) {
    return {.family = Family::kOnOff,
            .select = select,
            .reg = reg,
            .onCommand = on,
            .offCommand = off,
            .offValue = offValue};
}
constexpr RegisterDesc MailboxA(const char* index, uint8_t getMask, const char* readText) {
    return {.family = Family::kMailboxA,
            .select = index,
            .reg = 0x8a,
            .mask = getMask,
            .readText = readText};
}
constexpr RegisterDesc MailboxB(const char* index, const char* readText) {
    return {.family = Family::kMailboxB, .select = index, .reg = 0x8b, .readText = readText};
}
constexpr RegisterDesc Pair(const char* select, uint8_t high, uint8_t low, uint8_t highMask) {
    return {.family = Family::kPair, .select = select, .reg = high, .low = low, .mask = highMask};
}
// The 10-bit counter read from a register pair (high register bits 0-1).
constexpr RegisterDesc Counter10(const char* select, uint8_t high, uint8_t low) {
    return {.family = Family::kPair,
            .select = select,
            .reg = high,
            .low = low,
            .mask = 3,
            .readHighMask = 3};
}
// Two-bit mesh page fields of the shading register: the setter keeps the
// other two fields (bits 0-5) and writes bits 6 and 7 as 0.
constexpr RegisterDesc MeshPage(const char* select, uint8_t reg, uint8_t shift) {
    return {.family = Family::kField,
            .select = select,
            .reg = reg,
            .shift = shift,
            .mask = 3,
            .keep = uint8_t(0x3f & ~(3u << shift)),
            .maskValue = true};
}
constexpr RegisterDesc Nibble(const char* select, uint8_t reg, uint8_t shift) {
    return {.family = Family::kNibble, .select = select, .reg = reg, .shift = shift, .mask = 0xf};
}

// The family's sequence of exchanges under the stop rule: the result of the
// last exchange (0), or the first failing exchange's code.
int32_t SetRegister(CCmdClient& client, const RegisterDesc& desc, int32_t value);
// 0 with *value stored, or the first failing exchange's code with *value
// unchanged.
int32_t GetRegister(CCmdClient& client, const RegisterDesc& desc, int32_t* value);

}  // namespace tunolink
