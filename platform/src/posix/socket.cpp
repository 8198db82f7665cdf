// BSD socket calls for the portable socket classes. Every socket is
// close-on-exec, sends never raise SIGPIPE, and interrupted calls resume
// (a wait with the rest of its time).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "common/sockaddr.h"
#include "common/socket_system.h"
#include "platform/clock.h"

namespace plat::sys {
namespace {

// Handles are passed as intptr_t; here each one is narrowed back to a descriptor.
int Fd(intptr_t fd) {
    return static_cast<int>(fd);
}

// Repeats a call that a signal interrupted.
template <typename Call>
auto Retry(Call call) {
    for (;;) {
        auto result = call();
        // Any result other than an EINTR failure is returned, with errno still holding the cause
        // of a failure.
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace

// POSIX sockets need no start-up or shutdown of the layer, so these do nothing.
bool StartLayer() {
    return true;
}

void StopLayer() {}

// Only IPv4 sockets are made; SOCK_CLOEXEC is set in the same call, so there is no moment in which
// an exec on another thread inherits the descriptor.
intptr_t OpenSocket(bool stream) {
    int fd = socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    return fd < 0 ? kNoSocket : fd;
}

void CloseSocket(intptr_t fd) {
    ::close(Fd(fd));
}

int WaitFor(intptr_t fd, bool write, uint32_t timeoutMs, uint32_t extraMicroseconds) {
    const bool forever = timeoutMs == kNoLimit;
    // The deadline is in 100 ns units: 5 ms with 250 extra microseconds gives now plus 50000 plus
    // 2500.
    const uint64_t deadline =
        Monotonic100ns() + uint64_t(timeoutMs) * 10000u + uint64_t(extraMicroseconds) * 10u;
    for (;;) {
        pollfd entry{Fd(fd), short(write ? POLLOUT : POLLIN), 0};
        timespec limit{};
        if (!forever) {
            uint64_t now = Monotonic100ns();
            // A passed deadline gives a zero limit, so ppoll only checks readiness once and
            // returns.
            uint64_t left = deadline > now ? deadline - now : 0;
            limit.tv_sec = time_t(left / 10000000u);
            limit.tv_nsec = long(left % 10000000u) * 100L;
        }
        int ready = ppoll(&entry, 1, forever ? nullptr : &limit, nullptr);
        // 1 means the socket is ready, 0 that the time ran out.
        if (ready >= 0) return ready > 0 ? 1 : 0;
        if (errno != EINTR) return kSocketError;
    }
}

bool SetNonBlocking(intptr_t fd, bool on) {
    int flags = fcntl(Fd(fd), F_GETFL);
    if (flags < 0) return false;
    // The other status flags are read first and kept; only O_NONBLOCK changes.
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(Fd(fd), F_SETFL, flags) == 0;
}

bool SetReuseAddress(intptr_t fd) {
    int one = 1;
    return setsockopt(Fd(fd), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
}

// A fixed port can be listened on again while old connections linger.
bool PrepareListener(intptr_t fd) {
    return SetReuseAddress(fd);
}

bool Bind(intptr_t fd, const Endpoint& local) {
    sockaddr_in address = ToSockaddr(local);
    return bind(Fd(fd), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool Listen(intptr_t fd, int backlog) {
    return listen(Fd(fd), backlog) == 0;
}

// peer picks the remote address through getpeername, otherwise the local one through getsockname;
// *out changes only on success.
bool Name(intptr_t fd, bool peer, Endpoint* out) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? getpeername(Fd(fd), raw, &size) : getsockname(Fd(fd), raw, &size)) != 0)
        return false;
    *out = FromSockaddr(address);
    return true;
}

int SendTo(intptr_t fd, const void* data, size_t length, const Endpoint& to) {
    sockaddr_in address = ToSockaddr(to);
    ssize_t sent = Retry([&] {
        return sendto(Fd(fd), data, length, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
                      sizeof address);
    });
    return sent < 0 ? kSocketError : int(sent);
}

int RecvFrom(intptr_t fd, void* buffer, size_t capacity, Endpoint* from) {
    sockaddr_in address{};
    iovec piece{buffer, capacity};
    msghdr message{};
    // The message fields are set inside the lambda because recvmsg rewrites msg_namelen, so each
    // retry starts again from the full address size.
    ssize_t got = Retry([&] {
        message.msg_name = &address;
        message.msg_namelen = sizeof address;
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        return recvmsg(Fd(fd), &message, 0);
    });
    if (got < 0) return kSocketError;
    // A datagram cut to the buffer is flagged, and its sender is known as
    // for a whole one.
    if (from != nullptr) *from = SenderOf(address, message.msg_namelen);
    return (message.msg_flags & MSG_TRUNC) != 0 ? kSocketTruncated : int(got);
}

int Send(intptr_t fd, const void* data, size_t length) {
    ssize_t sent = Retry([&] { return send(Fd(fd), data, length, MSG_NOSIGNAL); });
    return sent < 0 ? kSocketError : int(sent);
}

int SendNoWait(intptr_t fd, const void* data, size_t length) {
    ssize_t sent = Retry([&] { return send(Fd(fd), data, length, MSG_NOSIGNAL | MSG_DONTWAIT); });
    if (sent >= 0) return int(sent);
    // A full send buffer yields 0 bytes sent instead of an error.
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : kSocketError;
}

int Recv(intptr_t fd, void* buffer, size_t capacity) {
    ssize_t got = Retry([&] { return recv(Fd(fd), buffer, capacity, 0); });
    // On a stream socket 0 here is the peer's orderly close.
    return got < 0 ? kSocketError : int(got);
}

ConnectStart StartConnect(intptr_t fd, const Endpoint& to) {
    sockaddr_in address = ToSockaddr(to);
    if (connect(Fd(fd), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return ConnectStart::kConnected;
    // An interrupted non-blocking connect carries on like a pending one.
    return (errno == EINPROGRESS || errno == EINTR) ? ConnectStart::kPending
                                                    : ConnectStart::kFailed;
}

// SO_ERROR holds the outcome of a pending non-blocking connect; 0 means it succeeded.
bool ConnectSucceeded(intptr_t fd) {
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(Fd(fd), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

intptr_t Accept(intptr_t listener, bool* again) {
    int fd = accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    // *again is written only on failure: EAGAIN, EINTR and an aborted connection mean try again,
    // and anything else is a real error.
    if (fd >= 0) return fd;
    *again = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED;
    return kNoSocket;
}

void Shutdown(intptr_t fd) {
    // Both directions are closed and the result is ignored.
    shutdown(Fd(fd), SHUT_RDWR);
}

}  // namespace plat::sys
