// BSD sockets. Every socket is close-on-exec, sends never raise SIGPIPE, and
// waits run on poll with the rest of the time-out recomputed after a signal.
#include "platform/socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>

#include "common/sockaddr.h"
#include "platform/clock.h"

namespace plat {
namespace {

constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

std::atomic<int> g_layerUsers{0};

// 1 when fd reports one of events (or an error/hang-up), 0 on time-out,
// kSocketError on failure.
int PollFor(intptr_t fd, short events, uint32_t timeoutMs, uint32_t extraMicroseconds = 0) {
    if (fd < 0) return kSocketError;
    const bool forever = timeoutMs == kNoLimit;
    const uint64_t budget = uint64_t(timeoutMs) * 10000u + uint64_t(extraMicroseconds) * 10u;
    const uint64_t deadline = Monotonic100ns() + budget;
    for (;;) {
        pollfd entry{int(fd), events, 0};
        timespec limit{};
        if (!forever) {
            uint64_t now = Monotonic100ns();
            uint64_t left = deadline > now ? deadline - now : 0;
            limit.tv_sec = time_t(left / 10000000u);
            limit.tv_nsec = long(left % 10000000u) * 100L;
        }
        int ready = ppoll(&entry, 1, forever ? nullptr : &limit, nullptr);
        if (ready > 0) return 1;
        if (ready == 0) return 0;
        if (errno != EINTR) return kSocketError;
    }
}

void CloseFd(intptr_t* fd) {
    if (*fd >= 0) ::close(int(*fd));
    *fd = -1;
}

bool SocketName(intptr_t fd, bool peer, Endpoint* out) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (fd < 0 || (peer ? getpeername(int(fd), raw, &size) : getsockname(int(fd), raw, &size)) != 0)
        return false;
    *out = FromSockaddr(address);
    return true;
}

Endpoint NameOf(intptr_t fd, bool peer) {
    Endpoint endpoint;
    SocketName(fd, peer, &endpoint);
    return endpoint;
}

bool SetNonBlocking(intptr_t fd, bool on) {
    int flags = fcntl(int(fd), F_GETFL);
    if (flags < 0) return false;
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(int(fd), F_SETFL, flags) == 0;
}

bool BindTo(intptr_t fd, const Endpoint& local, bool reuseAddress) {
    int one = 1;
    if (reuseAddress && setsockopt(int(fd), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        return false;
    sockaddr_in address = ToSockaddr(local);
    return bind(int(fd), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

bool SocketLayerStart() {
    g_layerUsers.fetch_add(1);
    return true;
}

void SocketLayerStop() {
    int users = g_layerUsers.load();
    while (users > 0 && !g_layerUsers.compare_exchange_weak(users, users - 1)) {
    }
}

// ---- UDP ----

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(std::exchange(other.fd_, kInvalid)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, kInvalid);
    }
    return *this;
}

bool UdpSocket::Open() {
    Close();
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    fd_ = fd;
    return true;
}

bool UdpSocket::Bind(const Endpoint& local, bool reuseAddress) {
    if (!IsOpen() && !Open()) return false;
    return BindTo(fd_, local, reuseAddress);
}

Endpoint UdpSocket::LocalEndpoint() const {
    return NameOf(fd_, false);
}

int UdpSocket::SendTo(const void* data, size_t length, const Endpoint& to) {
    if (!IsOpen() || (data == nullptr && length > 0) || length > INT_MAX) return kSocketError;
    sockaddr_in address = ToSockaddr(to);
    for (;;) {
        ssize_t sent = sendto(int(fd_), data, length, MSG_NOSIGNAL,
                              reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (sent >= 0) return int(sent);
        if (errno != EINTR) return kSocketError;
    }
}

int UdpSocket::WaitReadable(uint32_t timeoutMs, uint32_t extraMicroseconds) {
    return PollFor(fd_, POLLIN, timeoutMs, extraMicroseconds);
}

int UdpSocket::RecvFrom(void* buffer, size_t capacity, Endpoint* from) {
    if (!IsOpen() || (buffer == nullptr && capacity > 0) || capacity > INT_MAX) return kSocketError;
    sockaddr_in address{};
    for (;;) {
        socklen_t size = sizeof address;
        // MSG_TRUNC makes Linux return the datagram's full length, which is
        // how a datagram that did not fit is told apart.
        ssize_t got = recvfrom(int(fd_), buffer, capacity, MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&address), &size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return kSocketError;
        if (from != nullptr) *from = FromSockaddr(address);
        return size_t(got) > capacity ? kSocketTruncated : int(got);
    }
}

int UdpSocket::RecvFrom(void* buffer, size_t capacity, uint32_t timeoutMs, Endpoint* from) {
    int ready = WaitReadable(timeoutMs);
    if (ready == 0) return kSocketTimeout;
    if (ready < 0) return kSocketError;
    return RecvFrom(buffer, capacity, from);
}

void UdpSocket::Close() {
    CloseFd(&fd_);
}

// ---- TCP ----

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(std::exchange(other.fd_, kInvalid)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, kInvalid);
    }
    return *this;
}

bool TcpSocket::Connect(const Endpoint& to, uint32_t timeoutMs) {
    Close();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    fd_ = fd;
    sockaddr_in address = ToSockaddr(to);
    int result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (result != 0 && errno != EINPROGRESS && errno != EINTR) {
        Close();
        return false;
    }
    if (result != 0) {
        int error = 0;
        socklen_t size = sizeof error;
        if (PollFor(fd_, POLLOUT, timeoutMs) != 1 ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            Close();
            return false;
        }
    }
    if (!SetNonBlocking(fd_, false)) {
        Close();
        return false;
    }
    return true;
}

int TcpSocket::SendAll(const void* data, size_t length) {
    if (!IsOpen() || (data == nullptr && length > 0) || length > INT_MAX) return kSocketError;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < length) {
        ssize_t sent = send(int(fd_), bytes + done, length - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return kSocketError;
        done += size_t(sent);
    }
    return int(length);
}

int TcpSocket::Recv(void* buffer, size_t capacity, uint32_t timeoutMs) {
    if (!IsOpen() || buffer == nullptr || capacity == 0 || capacity > INT_MAX) return kSocketError;
    int ready = WaitReadable(timeoutMs);
    if (ready == 0) return kSocketTimeout;
    if (ready < 0) return kSocketError;
    for (;;) {
        ssize_t got = recv(int(fd_), buffer, capacity, 0);
        if (got >= 0) return int(got);
        if (errno != EINTR) return kSocketError;
    }
}

int TcpSocket::RecvExact(void* buffer, size_t length, uint32_t timeoutMs) {
    if (!IsOpen() || buffer == nullptr || length == 0 || length > INT_MAX) return kSocketError;
    char* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < length) {
        int got = Recv(bytes + done, length - done, timeoutMs);
        if (got <= 0) return got;
        done += size_t(got);
    }
    return int(length);
}

int TcpSocket::WaitReadable(uint32_t timeoutMs) {
    return PollFor(fd_, POLLIN, timeoutMs);
}

Endpoint TcpSocket::LocalEndpoint() const {
    return NameOf(fd_, false);
}

Endpoint TcpSocket::PeerEndpoint() const {
    return NameOf(fd_, true);
}

void TcpSocket::Shutdown() {
    if (IsOpen()) shutdown(int(fd_), SHUT_RDWR);
}

void TcpSocket::Close() {
    CloseFd(&fd_);
}

bool TcpListener::Listen(const Endpoint& local, int backlog) {
    Close();
    // Non-blocking so that a connection that vanishes between the readiness
    // report and accept cannot block Accept beyond its time-out.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    fd_ = fd;
    // Lets a fixed port be listened on again while old connections linger.
    if (!BindTo(fd_, local, true) || listen(fd, backlog) != 0) {
        Close();
        return false;
    }
    return true;
}

Endpoint TcpListener::LocalEndpoint() const {
    return NameOf(fd_, false);
}

bool TcpListener::Accept(TcpSocket* out, uint32_t timeoutMs) {
    if (!IsOpen() || out == nullptr) return false;
    const uint64_t deadline = MonotonicMs() + timeoutMs;
    for (;;) {
        uint64_t now = MonotonicMs();
        uint32_t left =
            timeoutMs == kNoLimit ? kNoLimit : uint32_t(deadline > now ? deadline - now : 0);
        if (PollFor(fd_, POLLIN, left) != 1) return false;
        int fd = accept4(int(fd_), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            out->Close();
            out->fd_ = fd;
            return true;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
            return false;
        if (left == 0) return false;
    }
}

void TcpListener::Close() {
    CloseFd(&fd_);
}

}  // namespace plat
