// Winsock 2 calls for the portable socket classes. Sockets are not inherited
// by child processes, and an unconnected UDP socket ignores the ICMP "port
// unreachable" that Windows would otherwise report on its next receive, so
// that a missing peer reads as silence, as on other hosts.
// clang-format off
#include <winsock2.h>  // before windows.h
#include <windows.h>
// clang-format on

#include <mutex>
#include <set>

#include "common/sockaddr.h"
#include "common/socket_system.h"
#include "platform/clock.h"

namespace plat::sys {
namespace {

// _WSAIOW(IOC_VENDOR, 12), which the MinGW headers lack.
constexpr DWORD kSioUdpConnReset = 0x9800000Cu;

SOCKET S(intptr_t fd) {
    return static_cast<SOCKET>(fd);
}

// A shutdown by another thread does not reliably wake a thread waiting in
// select on the socket (Wine's Winsock never does), so waits for reading run
// in slices and look for the sockets shut down meanwhile.
constexpr uint64_t kWakeSlice = 50 * 10000;  // 50 ms in 100 ns units
std::mutex g_shutMutex;
std::set<intptr_t> g_shut;

bool IsShutDown(intptr_t fd) {
    std::lock_guard<std::mutex> hold(g_shutMutex);
    return g_shut.count(fd) != 0;
}

void MarkShutDown(intptr_t fd, bool shut) {
    std::lock_guard<std::mutex> hold(g_shutMutex);
    if (shut)
        g_shut.insert(fd);
    else
        g_shut.erase(fd);
}

// One select: 1 ready (or failed), 0 time-out, kSocketError.
int SelectOnce(intptr_t fd, bool write, uint64_t microseconds) {
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(S(fd), &ready);
    FD_SET(S(fd), &failed);  // a failed connect shows here, not as writable
    timeval limit;
    limit.tv_sec = long(microseconds / 1000000u);
    limit.tv_usec = long(microseconds % 1000000u);
    int result = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &limit);
    if (result == SOCKET_ERROR) return kSocketError;
    return result > 0 ? 1 : 0;
}

void NotInherited(SOCKET s) {
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

bool StartLayer() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
    // Only exactly 2.2 counts; anything else is handed back at once.
    if (LOBYTE(data.wVersion) == 2 && HIBYTE(data.wVersion) == 2) return true;
    WSACleanup();
    return false;
}

void StopLayer() {
    WSACleanup();
}

intptr_t OpenSocket(bool stream) {
    SOCKET s =
        socket(AF_INET, stream ? SOCK_STREAM : SOCK_DGRAM, stream ? IPPROTO_TCP : IPPROTO_UDP);
    if (s == INVALID_SOCKET) return kNoSocket;
    NotInherited(s);
    if (!stream) {
        BOOL report = FALSE;
        DWORD unused = 0;
        WSAIoctl(s, kSioUdpConnReset, &report, sizeof report, nullptr, 0, &unused, nullptr,
                 nullptr);
    }
    return static_cast<intptr_t>(s);
}

void CloseSocket(intptr_t fd) {
    MarkShutDown(fd, false);  // the handle value may be handed out again
    closesocket(S(fd));
}

int WaitFor(intptr_t fd, bool write, uint32_t timeoutMs, uint32_t extraMicroseconds) {
    const bool forever = timeoutMs == kNoLimit;
    const uint64_t deadline =
        Monotonic100ns() + uint64_t(timeoutMs) * 10000u + uint64_t(extraMicroseconds) * 10u;
    for (;;) {
        // A socket shut down by another thread reads (and writes) as ready:
        // the receive or send that follows reports the end at once.
        if (IsShutDown(fd)) return 1;
        uint64_t now = Monotonic100ns();
        uint64_t left = forever ? kWakeSlice : (deadline > now ? deadline - now : 0);
        uint64_t slice = left < kWakeSlice ? left : kWakeSlice;
        int ready = SelectOnce(fd, write, slice / 10u);
        if (ready != 0 || (!forever && slice == left)) return ready;
    }
}

bool SetNonBlocking(intptr_t fd, bool on) {
    u_long mode = on ? 1 : 0;
    return ioctlsocket(S(fd), FIONBIO, &mode) == 0;
}

bool SetReuseAddress(intptr_t fd) {
    BOOL one = TRUE;
    return setsockopt(S(fd), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one),
                      sizeof one) == 0;
}

// No SO_REUSEADDR: on Windows it would let another socket take the port.
bool PrepareListener(intptr_t) {
    return true;
}

bool Bind(intptr_t fd, const Endpoint& local) {
    sockaddr_in address = ToSockaddr(local);
    return bind(S(fd), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool Listen(intptr_t fd, int backlog) {
    return listen(S(fd), backlog) == 0;
}

bool Name(intptr_t fd, bool peer, Endpoint* out) {
    sockaddr_in address{};
    int size = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? getpeername(S(fd), raw, &size) : getsockname(S(fd), raw, &size)) != 0) return false;
    *out = FromSockaddr(address);
    return true;
}

int SendTo(intptr_t fd, const void* data, size_t length, const Endpoint& to) {
    sockaddr_in address = ToSockaddr(to);
    int sent = sendto(S(fd), static_cast<const char*>(data), int(length), 0,
                      reinterpret_cast<sockaddr*>(&address), sizeof address);
    return sent == SOCKET_ERROR ? kSocketError : sent;
}

int RecvFrom(intptr_t fd, void* buffer, size_t capacity, Endpoint* from) {
    sockaddr_in address{};
    int size = sizeof address;
    int got = recvfrom(S(fd), static_cast<char*>(buffer), int(capacity), 0,
                       reinterpret_cast<sockaddr*>(&address), &size);
    // A datagram cut to the buffer fails with WSAEMSGSIZE, yet it was read
    // and its sender filled in as for a whole one.
    const bool truncated = got == SOCKET_ERROR && WSAGetLastError() == WSAEMSGSIZE;
    if (got == SOCKET_ERROR && !truncated) return kSocketError;
    if (from != nullptr) *from = SenderOf(address, size_t(size));
    return truncated ? kSocketTruncated : got;
}

int Send(intptr_t fd, const void* data, size_t length) {
    int sent = send(S(fd), static_cast<const char*>(data), int(length), 0);
    return sent == SOCKET_ERROR ? kSocketError : sent;
}

// Winsock has no per-call non-blocking flag; after a writable wait a piece
// no larger than the smallest send buffer goes out without waiting.
int SendNoWait(intptr_t fd, const void* data, size_t length) {
    constexpr size_t kPiece = 4096;
    if (IsShutDown(fd)) return kSocketError;  // a send blocked here would never wake
    int sent =
        send(S(fd), static_cast<const char*>(data), int(length < kPiece ? length : kPiece), 0);
    if (sent != SOCKET_ERROR) return sent;
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : kSocketError;
}

int Recv(intptr_t fd, void* buffer, size_t capacity) {
    if (IsShutDown(fd)) return 0;  // nothing is read after our own shutdown
    int got = recv(S(fd), static_cast<char*>(buffer), int(capacity), 0);
    return got == SOCKET_ERROR ? kSocketError : got;
}

ConnectStart StartConnect(intptr_t fd, const Endpoint& to) {
    sockaddr_in address = ToSockaddr(to);
    if (connect(S(fd), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return ConnectStart::kConnected;
    return WSAGetLastError() == WSAEWOULDBLOCK ? ConnectStart::kPending : ConnectStart::kFailed;
}

bool ConnectSucceeded(intptr_t fd) {
    int error = 0;
    int size = sizeof error;
    return getsockopt(S(fd), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 &&
           error == 0;
}

intptr_t Accept(intptr_t listener, bool* again) {
    SOCKET s = accept(S(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        int error = WSAGetLastError();
        *again = error == WSAEWOULDBLOCK || error == WSAECONNRESET;
        return kNoSocket;
    }
    NotInherited(s);
    // An accepted socket inherits the listener's non-blocking mode.
    u_long blocking = 0;
    if (ioctlsocket(s, FIONBIO, &blocking) != 0) {
        closesocket(s);
        *again = true;
        return kNoSocket;
    }
    return static_cast<intptr_t>(s);
}

void Shutdown(intptr_t fd) {
    MarkShutDown(fd, true);
    shutdown(S(fd), SD_BOTH);
}

}  // namespace plat::sys
