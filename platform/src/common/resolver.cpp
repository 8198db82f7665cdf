/*
 * Turns host text into an IPv4 address, trying dotted decimal before the lookup; *address is
 * written only when one of them succeeds.
 */
#include "platform/resolver.h"

#include "platform/socket.h"

namespace plat {

bool ResolveHost(const char* text, uint32_t* address, NameLookupFn lookup) {
    if (text == nullptr || *text == '\0' || address == nullptr) return false;
    if (ParseIpv4(text, address)) return true;
    if (lookup == nullptr) return false;
    uint32_t found = 0;
    if (!lookup(text, &found)) return false;
    *address = found;
    return true;
}

}  // namespace plat
