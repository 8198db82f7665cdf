// Exposure zone weights: single zones on device 38, the whole 7 x 9 table on
// device fc.
#pragma once

#include <cstdint>

#include "cmd_client.h"

namespace tunolink {

inline constexpr int kZoneRows = 7;
inline constexpr int kZoneColumns = 9;
inline constexpr int kZoneCount = kZoneRows * kZoneColumns;

// -1 with nothing sent for a row or column outside the table.
int32_t SetZone(CCmdClient& client, int32_t row, int32_t column, int32_t weight);
int32_t GetZone(CCmdClient& client, int32_t row, int32_t column, int32_t* weight);
int32_t SetZoneTable(CCmdClient& client, const int32_t* table);
int32_t GetZoneTable(CCmdClient& client, int32_t* table);

}  // namespace tunolink
