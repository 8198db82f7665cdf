/*
 * Performs each register family's set and get as device-38 exchanges driven by the RegisterDesc
 * fields. SetRegister and GetRegister dispatch on the family. Setters that change part of a
 * register read it first, and each sequence returns the first negative code without sending the
 * rest.
 */
#include "register_families.h"

#include "device38.h"

namespace tunolink {

namespace {

// After the index select, mailbox-b setters send one of these fixed writes, so register 8b only
// ever gets 0 or 1.
constexpr char kMailboxBOn[] = "write 38 8b 1";
constexpr char kMailboxBOff[] = "write 38 8b 0";

// Read-modify-write: select, read, select, write of the new value.
template <typename Change>
int32_t Modify(CCmdClient& client, const RegisterDesc& d, Change change) {
    const int32_t v = SelectThenRead(client, d.select, d.reg);
    if (v < 0) return v;
    return SelectThenWrite(client, d.select, d.reg, change(uint32_t(v)));
}

int32_t SetField(CCmdClient& client, const RegisterDesc& d, uint32_t value) {
    // Without maskValue the value is shifted as given, so its higher bits land above the field:
    // Field bit 3 with value 3 sets bits 3 and 4.
    const uint32_t bits = d.maskValue ? value & d.mask : value;
    return Modify(client, d, [&](uint32_t v) { return (v & d.keep) | (bits << d.shift); });
}

int32_t SetSwitchBit(CCmdClient& client, const RegisterDesc& d, uint32_t value) {
    const uint32_t bit = 1u << d.shift;
    return Modify(client, d, [&](uint32_t v) { return value ? (v | bit) : (v & ~bit); });
}

int32_t SetOnOff(CCmdClient& client, const RegisterDesc& d, uint32_t value) {
    const int32_t rc = SendFixed(client, d.select);
    // Nothing is read here: after the select, the on or off command is sent depending on whether
    // the value is nonzero.
    return rc < 0 ? rc : SendFixed(client, value ? d.onCommand : d.offCommand);
}

int32_t SetMailboxB(CCmdClient& client, const RegisterDesc& d, uint32_t value) {
    const int32_t rc = SendFixed(client, d.select);
    return rc < 0 ? rc : SendFixed(client, value ? kMailboxBOn : kMailboxBOff);
}

int32_t SetPair(CCmdClient& client, const RegisterDesc& d, uint32_t value) {
    // The high byte goes first, cut to mask: value 0x3A5 with mask 3 writes 0x03 to reg, then 0xA5
    // to low. A failed high write sends no low write.
    const int32_t rc = SelectThenWrite(client, d.select, d.reg, (value >> 8) & d.mask);
    return rc < 0 ? rc : SelectThenWrite(client, d.select, d.low, value & 0xffu);
}

// Reads the other half first: its failure writes nothing.
int32_t SetNibble(CCmdClient& client, const RegisterDesc& d, uint32_t value) {
    // For a shift of 0 or 4, XOR with 4 gives the other half's position; a shift of 4 gives 0.
    const uint32_t otherShift = d.shift ^ 4u;
    const int32_t v = SelectThenRead(client, d.select, d.reg);
    if (v < 0) return v;
    const uint32_t other = (uint32_t(v) >> otherShift) & 0xfu;
    return SelectThenWrite(client, d.select, d.reg,
                           ((value & 0xfu) << d.shift) | (other << otherShift));
}

// The getter's result from the register value(s), or a negative code.
int32_t ReadValue(CCmdClient& client, const RegisterDesc& d) {
    switch (d.family) {
        case Family::kPlain:
            return SelectThenRead(client, d.select, d.reg, d.readText);
        case Family::kField:
        case Family::kSwitchBit:
        case Family::kNibble: {
            const int32_t v = SelectThenRead(client, d.select, d.reg);
            return v < 0 ? v : (v >> d.shift) & d.mask;
        }
        case Family::kOnOff: {
            const int32_t v = SelectThenRead(client, d.select, d.reg);
            // Any value other than offValue reads as 1.
            return v < 0 ? v : int32_t(v != d.offValue);
        }
        case Family::kMailboxA: {
            const int32_t v = SelectThenRead(client, d.select, d.reg, d.readText);
            return v < 0 ? v : v & d.mask;
        }
        case Family::kMailboxB: {
            const int32_t v = SelectThenRead(client, d.select, d.reg, d.readText);
            return v < 0 ? v : int32_t(v != 0);
        }
        case Family::kPair: {
            const int32_t high = SelectThenRead(client, d.select, d.reg);
            if (high < 0) return high;
            const int32_t low = SelectThenRead(client, d.select, d.low);
            // Counter10 keeps high bits 0-1, so high 0xFE and low 0x10 give 0x210.
            return low < 0 ? low : ((high & d.readHighMask) << 8) | low;
        }
    }
    return kBadArgument;
}

}  // namespace

int32_t SetRegister(CCmdClient& client, const RegisterDesc& d, int32_t value) {
    const uint32_t v = uint32_t(value);
    switch (d.family) {
        case Family::kPlain:
        case Family::kMailboxA:
            // These families write the whole value without reading the register first.
            return SelectThenWrite(client, d.select, d.reg, v);
        case Family::kField:
            return SetField(client, d, v);
        case Family::kSwitchBit:
            return SetSwitchBit(client, d, v);
        case Family::kOnOff:
            return SetOnOff(client, d, v);
        case Family::kMailboxB:
            return SetMailboxB(client, d, v);
        case Family::kPair:
            return SetPair(client, d, v);
        case Family::kNibble:
            return SetNibble(client, d, v);
    }
    return kBadArgument;
}

int32_t GetRegister(CCmdClient& client, const RegisterDesc& d, int32_t* value) {
    const int32_t v = ReadValue(client, d);
    if (v < 0) return v;
    *value = v;
    return kOk;
}

}  // namespace tunolink
