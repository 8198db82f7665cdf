#include "device38.h"

#include <cstdio>

namespace tunolink {

int32_t SendFixed(CCmdClient& client, const char* command) {
    return client.TransactByte(command, kRegisterRequestLength);
}

int32_t WriteRegister(CCmdClient& client, uint32_t reg, uint32_t value) {
    // The value goes as the caller gave it: keeping it within the register
    // is the caller's part (a wider one is cut with the fixed-length request).
    char text[32];
    std::snprintf(text, sizeof text, "write 38 %x %x", reg & 0xffu, value);
    return SendFixed(client, text);
}

int32_t ReadRegister(CCmdClient& client, uint32_t reg) {
    char text[32];
    std::snprintf(text, sizeof text, "read 38 %x", reg & 0xffu);
    return SendFixed(client, text);
}

int32_t SelectThenWrite(CCmdClient& client, const char* select, uint32_t reg, uint32_t value) {
    const int32_t rc = SendFixed(client, select);
    return rc < 0 ? rc : WriteRegister(client, reg, value);
}

int32_t SelectThenRead(CCmdClient& client, const char* select, uint32_t reg, const char* readText) {
    const int32_t rc = SendFixed(client, select);
    if (rc < 0) return rc;
    return readText ? SendFixed(client, readText) : ReadRegister(client, reg);
}

}  // namespace tunolink
