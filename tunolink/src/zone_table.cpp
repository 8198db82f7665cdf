/*
 * Reads and writes exposure zone weights. A single zone is a register on the device-38 zone page,
 * chosen by row and column; the whole table goes as one text request to device fc.
 */
#include "zone_table.h"

#include <cstdio>
#include <string>

#include "device38.h"

namespace tunolink {

namespace {

constexpr char kZonePage[] = "write 38 8e e";
constexpr char kTableWritePrefix[] = "write fc 8e 3F ";
constexpr char kTableRead[] = "read fc 8e 3F";

// Outside the table the register number would name another register of the
// page.
bool ZoneRegister(int32_t row, int32_t column, uint32_t* reg) {
    if (row < 0 || row >= kZoneRows || column < 0 || column >= kZoneColumns) return false;
    *reg = uint32_t(kZoneColumns * row + column);
    return true;
}

}  // namespace

int32_t SetZone(CCmdClient& client, int32_t row, int32_t column, int32_t weight) {
    uint32_t reg;
    if (!ZoneRegister(row, column, &reg)) return kBadArgument;
    return SelectThenWrite(client, kZonePage, reg, uint32_t(weight));
}

int32_t GetZone(CCmdClient& client, int32_t row, int32_t column, int32_t* weight) {
    uint32_t reg;
    if (!ZoneRegister(row, column, &reg)) return kBadArgument;
    const int32_t v = SelectThenRead(client, kZonePage, reg);
    if (v < 0) return v;
    *weight = v & 0xf;
    return kOk;
}

int32_t SetZoneTable(CCmdClient& client, const int32_t* table) {
    std::string text = kTableWritePrefix;
    char group[16];
    for (int i = 0; i < kZoneCount; ++i) {
        // Each weight is appended as "-" plus its hex digits, and a negative weight prints in its
        // unsigned 32-bit form.
        std::snprintf(group, sizeof group, "-%x", uint32_t(table[i]));
        text += group;
    }
    return client.TransactByte(text.c_str(), kTableRequestLength);
}

int32_t GetZoneTable(CCmdClient& client, int32_t* table) {
    return client.TransactList(kTableRead, kZoneReadRequestLength, table, kZoneCount);
}

}  // namespace tunolink
