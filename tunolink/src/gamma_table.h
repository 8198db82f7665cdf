// The 65-point gamma table: written whole to device fd, read back by
// computing it from the board's curve type and strength.
#pragma once

#include <cstdint>

#include "cmd_client.h"

namespace tunolink {

int32_t SetGammaTable(CCmdClient& client, const int32_t* table);
// -1 with the table unchanged when the type cannot be read; an unreadable
// strength counts as the default.
int32_t GetGammaTable(CCmdClient& client, int32_t* table);

}  // namespace tunolink
