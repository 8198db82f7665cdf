// The manual exposure time: a 32-bit value in four registers of page 2 of
// page-select register 8f.
#pragma once

#include <cstdint>

#include "cmd_client.h"

namespace tunolink {

int32_t SetManualTime(CCmdClient& client, int32_t time);
int32_t GetManualTime(CCmdClient& client, int32_t* time);

}  // namespace tunolink
