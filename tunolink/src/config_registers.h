// The board's 32-bit registers (device 30), one dword exchange each.
#pragma once

#include <cstdint>

#include "cmd_client.h"

namespace tunolink {

int32_t SetConfigRegister(CCmdClient& client, uint32_t address, uint32_t value);
// 0 with *value set, or the exchange's code (-1, -3) with *value untouched,
// so that a silent board is not read as register contents.
int32_t GetConfigRegister(CCmdClient& client, uint32_t address, uint32_t* value);

}  // namespace tunolink
