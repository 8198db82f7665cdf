/*
 * Builds device 30 request texts with hexadecimal address and value, each sent as one 40-byte
 * dword exchange.
 */
#include "config_registers.h"

#include <cstdio>

namespace tunolink {

int32_t SetConfigRegister(CCmdClient& client, uint32_t address, uint32_t value) {
    char text[48];
    // At most 26 characters (both values ffffffff), so the 40-byte request never cuts the text.
    std::snprintf(text, sizeof text, "write 30 %x %x", address, value);
    return client.TransactDword(text, kDwordRequestLength);
}

int32_t GetConfigRegister(CCmdClient& client, uint32_t address, uint32_t* value) {
    char text[48];
    std::snprintf(text, sizeof text, "read 30 %x", address);
    return client.TransactDword(text, kDwordRequestLength, value);
}

}  // namespace tunolink
