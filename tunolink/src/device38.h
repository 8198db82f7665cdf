// Single accesses to the board's 8-bit ISP registers (device 38), each one
// byte exchange of a 14-byte request. The calls built from them stop at the
// first exchange that fails and return its code.
#pragma once

#include <cstdint>

#include "cmd_client.h"

namespace tunolink {

// A fixed command text ("write 38 8e 6"): 0 or a negative code for a write,
// the value 0..255 or a negative code for a read.
int32_t SendFixed(CCmdClient& client, const char* command);
// "write 38 <reg> <value>" with the value as given (the request's fixed
// length cuts a text that is too long).
int32_t WriteRegister(CCmdClient& client, uint32_t reg, uint32_t value);
// "read 38 <reg>": the value 0..255 or a negative code.
int32_t ReadRegister(CCmdClient& client, uint32_t reg);

// The page select (or mailbox index) of a row, then one access. readText,
// when given, replaces "read 38 <reg>" as the read's request.
int32_t SelectThenWrite(CCmdClient& client, const char* select, uint32_t reg, uint32_t value);
int32_t SelectThenRead(CCmdClient& client, const char* select, uint32_t reg,
                       const char* readText = nullptr);

}  // namespace tunolink
