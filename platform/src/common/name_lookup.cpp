// getaddrinfo is the same call on both hosts; only its headers differ.
#ifdef _WIN32
#include <winsock2.h>  // before windows.h
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>

#include "platform/resolver.h"

namespace plat {

bool SystemNameLookup(const char* name, uint32_t* address) {
    if (name == nullptr || address == nullptr) return false;
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || list == nullptr) return false;
    const auto* in = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
    *address = ntohl(in->sin_addr.s_addr);
    freeaddrinfo(list);
    return true;
}

}  // namespace plat
