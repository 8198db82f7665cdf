// Host names to IPv4 addresses. A dotted address stands for itself and is
// never looked up (a reverse lookup could block on the name service and
// answer with another host's address); only other text goes to the name
// lookup, which callers may replace so that tests need no name service.
#pragma once

#include <cstdint>

namespace plat {

// The first IPv4 address of name, in host order; false when there is none.
using NameLookupFn = bool (*)(const char* name, uint32_t* address);

// The system's name service (getaddrinfo, IPv4 only). On Windows the socket
// layer must have been started (SocketLayerStart).
bool SystemNameLookup(const char* name, uint32_t* address);

// text as a dotted address, else through lookup (the system's unless given).
// False for NULL or empty text, or a name that lookup does not know.
bool ResolveHost(const char* text, uint32_t* address, NameLookupFn lookup = SystemNameLookup);

}  // namespace plat
