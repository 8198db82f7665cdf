// What each backend provides to the portable socket classes: thin wrappers
// of the host's socket calls on a handle (-1 when there is none).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/socket.h"

namespace plat::sys {

constexpr intptr_t kNoSocket = -1;
constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

// Host socket library start-up and clean-up (counted by the caller).
bool StartLayer();
void StopLayer();

// A new IPv4 socket that child processes do not inherit.
intptr_t OpenSocket(bool stream);
void CloseSocket(intptr_t fd);
// 1 when fd is readable (write: writable), or has failed; 0 on time-out
// (kNoLimit: none); kSocketError when the wait itself fails.
int WaitFor(intptr_t fd, bool write, uint32_t timeoutMs, uint32_t extraMicroseconds);
bool SetNonBlocking(intptr_t fd, bool on);
bool SetReuseAddress(intptr_t fd);
// Whatever a listening socket needs before it is bound.
bool PrepareListener(intptr_t fd);
bool Bind(intptr_t fd, const Endpoint& local);
bool Listen(intptr_t fd, int backlog);
bool Name(intptr_t fd, bool peer, Endpoint* out);

// Datagrams: bytes sent or kSocketError; length received, kSocketTruncated
// or kSocketError. A receive sets *from (when given) for every datagram it
// read, cut or whole, and leaves it alone otherwise.
int SendTo(intptr_t fd, const void* data, size_t length, const Endpoint& to);
int RecvFrom(intptr_t fd, void* buffer, size_t capacity, Endpoint* from);
// Streams: bytes moved (0 on receive: closed by the peer) or kSocketError.
int Send(intptr_t fd, const void* data, size_t length);
int Recv(intptr_t fd, void* buffer, size_t capacity);
// A send that does not wait for room: bytes sent, 0 when there was no room
// (try again after a writable wait), or kSocketError.
int SendNoWait(intptr_t fd, const void* data, size_t length);

enum class ConnectStart { kConnected, kPending, kFailed };
ConnectStart StartConnect(intptr_t fd, const Endpoint& to);
// After a pending connect became writable: whether it succeeded.
bool ConnectSucceeded(intptr_t fd);
// A blocking connected socket, or kNoSocket with *again set when the
// listener had nothing after all.
intptr_t Accept(intptr_t listener, bool* again);
void Shutdown(intptr_t fd);

}  // namespace plat::sys
