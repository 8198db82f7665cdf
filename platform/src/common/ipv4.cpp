// Dotted-decimal IPv4 text, read strictly: exactly four decimal octets.
// inet_addr would also take "1.2.3", hexadecimal and octal parts, and cannot
// tell 255.255.255.255 from a failure; the system's addresses are never
// written in those forms, so they are refused here.
#include <cstdio>

#include "platform/socket.h"

namespace plat {

bool ParseIpv4(const char* text, uint32_t* address) {
    if (text == nullptr || address == nullptr) return false;
    uint32_t result = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && *p++ != '.') return false;
        uint32_t octet = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (++digits > 3) return false;
            octet = octet * 10 + uint32_t(*p - '0');
        }
        if (digits == 0 || octet > 255) return false;
        result = (result << 8) | octet;
    }
    if (*p != '\0') return false;
    *address = result;
    return true;
}

std::string FormatIpv4(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 255u, (address >> 16) & 255u,
                  (address >> 8) & 255u, address & 255u);
    return text;
}

}  // namespace plat
