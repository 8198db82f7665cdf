// The socket classes, in terms of the backend's socket calls.
#include "platform/socket.h"

#include <climits>
#include <mutex>
#include <utility>

#include "common/socket_system.h"
#include "platform/clock.h"

namespace plat {
namespace {

// g_layerUsers counts SocketLayerStart calls not yet matched by SocketLayerStop; the host layer is
// started by the first and stopped by the last, under g_layerMutex.
std::mutex g_layerMutex;
int g_layerUsers = 0;

// A null buffer is accepted only with length 0; the INT_MAX cap keeps every byte count
// representable in the int results.
bool CallerBufferOk(const void* buffer, size_t length) {
    return (buffer != nullptr || length == 0) && length <= size_t(INT_MAX);
}

// Leaves *fd as kNoSocket, so a second close does nothing.
void CloseHandleOf(intptr_t* fd) {
    if (*fd != sys::kNoSocket) sys::CloseSocket(*fd);
    *fd = sys::kNoSocket;
}

Endpoint NameOf(intptr_t fd, bool peer) {
    Endpoint endpoint;
    if (fd != sys::kNoSocket) sys::Name(fd, peer, &endpoint);
    return endpoint;
}

// Used only after a wait that did not return 1: 0 is a time-out, anything else an error.
int WaitResultToStatus(int ready) {
    return ready == 0 ? kSocketTimeout : kSocketError;
}

}  // namespace

bool SocketLayerStart() {
    std::lock_guard<std::mutex> hold(g_layerMutex);
    // When the first start fails the count stays 0, so the next caller tries again.
    if (g_layerUsers == 0 && !sys::StartLayer()) return false;
    ++g_layerUsers;
    return true;
}

void SocketLayerStop() {
    std::lock_guard<std::mutex> hold(g_layerMutex);
    if (g_layerUsers == 0) return;  // unmatched: there is nothing to release
    if (--g_layerUsers == 0) sys::StopLayer();
}

// ---- UDP ----

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(std::exchange(other.fd_, kInvalid)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without the self check, Close would drop the very handle about to be taken.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, kInvalid);
    }
    return *this;
}

bool UdpSocket::Open() {
    Close();
    fd_ = sys::OpenSocket(false);
    return IsOpen();
}

bool UdpSocket::Bind(const Endpoint& local, bool reuseAddress) {
    // A fresh object opens its socket here; the reuse option is set before binding.
    if (!IsOpen() && !Open()) return false;
    if (reuseAddress && !sys::SetReuseAddress(fd_)) return false;
    return sys::Bind(fd_, local);
}

Endpoint UdpSocket::LocalEndpoint() const {
    return NameOf(fd_, false);
}

int UdpSocket::SendTo(const void* data, size_t length, const Endpoint& to) {
    if (!IsOpen() || !CallerBufferOk(data, length)) return kSocketError;
    return sys::SendTo(fd_, data, length, to);
}

int UdpSocket::WaitReadable(uint32_t timeoutMs, uint32_t extraMicroseconds) {
    if (!IsOpen()) return kSocketError;
    return sys::WaitFor(fd_, false, timeoutMs, extraMicroseconds);
}

int UdpSocket::RecvFrom(void* buffer, size_t capacity, Endpoint* from) {
    // Cleared before the checks, so a failed call leaves the sender as address 0.
    if (from != nullptr) *from = Endpoint{};  // until a datagram names its sender
    if (!IsOpen() || !CallerBufferOk(buffer, capacity)) return kSocketError;
    return sys::RecvFrom(fd_, buffer, capacity, from);
}

int UdpSocket::RecvFrom(void* buffer, size_t capacity, uint32_t timeoutMs, Endpoint* from) {
    if (from != nullptr) *from = Endpoint{};
    // One wait, then one receive: a datagram arriving after the time-out is left for the next
    // call.
    int ready = WaitReadable(timeoutMs);
    if (ready != 1) return WaitResultToStatus(ready);
    return RecvFrom(buffer, capacity, from);
}

void UdpSocket::Close() {
    CloseHandleOf(&fd_);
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
    // Any previous socket is discarded; on every failure the new one is closed too, so IsOpen
    // tells the caller the outcome.
    Close();
    fd_ = sys::OpenSocket(true);
    // Non-blocking while connecting so that the time-out holds.
    bool connected = IsOpen() && sys::SetNonBlocking(fd_, true);
    if (connected) {
        sys::ConnectStart start = sys::StartConnect(fd_, to);
        connected = start == sys::ConnectStart::kConnected ||
                    (start == sys::ConnectStart::kPending &&
                     sys::WaitFor(fd_, true, timeoutMs, 0) == 1 && sys::ConnectSucceeded(fd_));
    }
    // The socket goes back to blocking so that later sends and receives wait as usual.
    if (!connected || !sys::SetNonBlocking(fd_, false)) {
        Close();
        return false;
    }
    return true;
}

// Loops over partial sends; on kSocketError some bytes may already have gone out.
int TcpSocket::SendAll(const void* data, size_t length) {
    if (!IsOpen() || !CallerBufferOk(data, length)) return kSocketError;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < length) {
        int sent = sys::Send(fd_, bytes + done, length - done);
        if (sent <= 0) return kSocketError;
        done += size_t(sent);
    }
    return int(length);
}

int TcpSocket::SendAll(const void* data, size_t length, uint32_t timeoutMs) {
    if (!IsOpen() || !CallerBufferOk(data, length)) return kSocketError;
    const char* bytes = static_cast<const char*>(data);
    // One deadline covers the whole buffer: with timeoutMs 500 and 300 ms spent on the first
    // chunk, the next wait gets 200.
    const uint64_t deadline = MonotonicMs() + timeoutMs;
    size_t done = 0;
    while (done < length) {
        uint64_t now = MonotonicMs();
        uint32_t left = uint32_t(deadline > now ? deadline - now : 0);
        int ready = sys::WaitFor(fd_, true, left, 0);
        if (ready != 1) return WaitResultToStatus(ready);
        int sent = sys::SendNoWait(fd_, bytes + done, length - done);
        if (sent < 0) return kSocketError;
        // A send with no room while time remains loops back to wait again.
        if (sent == 0 && left == 0) return kSocketTimeout;
        done += size_t(sent);
    }
    return int(length);
}

int TcpSocket::Recv(void* buffer, size_t capacity, uint32_t timeoutMs) {
    // Unlike CallerBufferOk, capacity 0 is refused, since a 0 result means the peer closed.
    if (!IsOpen() || buffer == nullptr || capacity == 0 || capacity > size_t(INT_MAX))
        return kSocketError;
    int ready = WaitReadable(timeoutMs);
    if (ready != 1) return WaitResultToStatus(ready);
    return sys::Recv(fd_, buffer, capacity);
}

// Each Recv gets the whole timeoutMs, so the total wait can pass it; a close (0) or failure midway
// returns that status and the count of bytes already stored is lost.
int TcpSocket::RecvExact(void* buffer, size_t length, uint32_t timeoutMs) {
    if (!IsOpen() || buffer == nullptr || length == 0 || length > size_t(INT_MAX))
        return kSocketError;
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
    if (!IsOpen()) return kSocketError;
    return sys::WaitFor(fd_, false, timeoutMs, 0);
}

Endpoint TcpSocket::LocalEndpoint() const {
    return NameOf(fd_, false);
}

Endpoint TcpSocket::PeerEndpoint() const {
    return NameOf(fd_, true);
}

void TcpSocket::Shutdown() {
    if (IsOpen()) sys::Shutdown(fd_);
}

void TcpSocket::Close() {
    CloseHandleOf(&fd_);
}

// Hands the handle to the caller without closing it; this object is left closed.
intptr_t TcpSocket::Release() {
    return std::exchange(fd_, kInvalid);
}

void TcpSocket::Adopt(intptr_t handle) {
    Close();
    fd_ = handle;
}

bool TcpListener::Listen(const Endpoint& local, int backlog) {
    Close();
    fd_ = sys::OpenSocket(true);
    // Non-blocking so that a connection that vanishes between the readiness
    // report and accept cannot hold Accept beyond its time-out.
    if (!IsOpen() || !sys::SetNonBlocking(fd_, true) || !sys::PrepareListener(fd_) ||
        !sys::Bind(fd_, local) || !sys::Listen(fd_, backlog)) {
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
    // kNoLimit waits without end; any other time-out is one deadline across retries.
    const bool forever = timeoutMs == sys::kNoLimit;
    const uint64_t deadline = MonotonicMs() + timeoutMs;
    for (;;) {
        uint64_t now = MonotonicMs();
        uint32_t left = forever ? sys::kNoLimit : uint32_t(deadline > now ? deadline - now : 0);
        if (sys::WaitFor(fd_, false, left, 0) != 1) return false;
        bool again = false;
        intptr_t fd = sys::Accept(fd_, &again);
        if (fd != sys::kNoSocket) {
            // out is closed only once a connection is in hand, so a failed Accept leaves out's
            // socket alone.
            out->Close();
            out->fd_ = fd;
            return true;
        }
        // A connection that vanished is retried while time remains; with left 0 the call gives up.
        if (!again || left == 0) return false;
    }
}

void TcpListener::Close() {
    CloseHandleOf(&fd_);
}

}  // namespace plat
