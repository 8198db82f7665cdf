// Conversions between Endpoint and the sockets API's sockaddr_in, for both
// backends (the structure is the same under Winsock and BSD sockets).
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>

#include "platform/socket.h"

namespace plat {

inline sockaddr_in ToSockaddr(const Endpoint& endpoint) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

inline Endpoint FromSockaddr(const sockaddr_in& address) {
    Endpoint endpoint;
    endpoint.address = ntohl(address.sin_addr.s_addr);
    endpoint.port = ntohs(address.sin_port);
    return endpoint;
}

// The sender of a received datagram, from the address and the length the
// receive reported: address 0 (unknown) unless it is a whole IPv4 address.
inline Endpoint SenderOf(const sockaddr_in& address, size_t length) {
    if (length < sizeof address || address.sin_family != AF_INET) return Endpoint{};
    return FromSockaddr(address);
}

}  // namespace plat
