// IPv4 UDP and TCP sockets with time-outs, over Winsock 2 or BSD sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Starts the socket layer (WSAStartup 2.2 on Windows; nothing elsewhere).
// Reference-counted across the process: every call that returns true must be
// matched by one SocketLayerStop(); a call that returns false must not be.
bool SocketLayerStart();
void SocketLayerStop();

// Time-outs are in milliseconds; 0xFFFFFFFF (kWaitForever) means no limit.

// Results below 0 of the I/O calls.
enum SocketStatus : int {
    kSocketError = -1,      // the call failed
    kSocketTimeout = -2,    // nothing within the time-out
    kSocketTruncated = -3,  // a datagram larger than the buffer (its rest is lost)
};

// An IPv4 address and port, both in host byte order.
struct Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
};

// Dotted-decimal text to an address in host order, as inet_addr reads it
// but without its 255.255.255.255 ambiguity. False for anything else.
bool ParseIpv4(const char* text, uint32_t* address);
// Address in host order to dotted-decimal text.
std::string FormatIpv4(uint32_t address);
constexpr uint32_t Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d;
}
constexpr uint32_t kLoopback = Ipv4(127, 0, 0, 1);

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket() { Close(); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;

    bool Open();
    // Port 0 binds an ephemeral port. Sets SO_REUSEADDR only when asked.
    bool Bind(const Endpoint& local, bool reuseAddress = false);
    // The bound local endpoint (after Bind or the first SendTo).
    Endpoint LocalEndpoint() const;
    // Bytes sent, or kSocketError.
    int SendTo(const void* data, size_t length, const Endpoint& to);
    // 1 readable, 0 time-out, kSocketError.
    int WaitReadable(uint32_t timeoutMs, uint32_t extraMicroseconds = 0);
    // One datagram: its length, kSocketTruncated when it did not fit (on
    // every platform; buffer then holds its first capacity bytes), or
    // kSocketError. *from is the sender of every datagram read, cut or whole,
    // and address 0 (unknown) when none was read. Does not wait beyond
    // blocking.
    int RecvFrom(void* buffer, size_t capacity, Endpoint* from = nullptr);
    // WaitReadable then RecvFrom; kSocketTimeout when nothing came.
    int RecvFrom(void* buffer, size_t capacity, uint32_t timeoutMs, Endpoint* from = nullptr);
    void Close();
    bool IsOpen() const { return fd_ != kInvalid; }

private:
    static constexpr intptr_t kInvalid = -1;
    intptr_t fd_ = kInvalid;
};

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket() { Close(); }
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;

    // Connects within timeoutMs. False on refusal, failure or time-out.
    bool Connect(const Endpoint& to, uint32_t timeoutMs);
    // Sends every byte (looping over partial sends): length, or kSocketError.
    int SendAll(const void* data, size_t length);
    // SendAll within timeoutMs in all: waits for room between pieces and
    // never blocks beyond the limit. length, kSocketTimeout or kSocketError.
    int SendAll(const void* data, size_t length, uint32_t timeoutMs);
    // Up to capacity bytes: count, 0 when the peer closed, kSocketTimeout,
    // or kSocketError.
    int Recv(void* buffer, size_t capacity, uint32_t timeoutMs);
    // Exactly length bytes: length, 0 when the peer closed first,
    // kSocketTimeout (no byte within timeoutMs between pieces) or kSocketError.
    int RecvExact(void* buffer, size_t length, uint32_t timeoutMs);
    // 1 readable (data or close), 0 time-out, kSocketError.
    int WaitReadable(uint32_t timeoutMs);
    Endpoint LocalEndpoint() const;
    Endpoint PeerEndpoint() const;
    // Ends both directions, waking a thread blocked in Recv on this socket.
    void Shutdown();
    void Close();
    bool IsOpen() const { return fd_ != kInvalid; }
    // Hands the host socket out as a number (-1 when none) and forgets it,
    // for interfaces that keep a connection in an integer of the caller's.
    intptr_t Release();
    // Takes over a number that Release handed out (closing what it held).
    void Adopt(intptr_t handle);

private:
    friend class TcpListener;
    static constexpr intptr_t kInvalid = -1;
    intptr_t fd_ = kInvalid;
};

class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener() { Close(); }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Port 0 listens on an ephemeral port (see LocalEndpoint).
    bool Listen(const Endpoint& local, int backlog = 8);
    Endpoint LocalEndpoint() const;
    // A connection within timeoutMs: true with *out connected.
    bool Accept(TcpSocket* out, uint32_t timeoutMs);
    void Close();
    bool IsOpen() const { return fd_ != kInvalid; }

private:
    static constexpr intptr_t kInvalid = -1;
    intptr_t fd_ = kInvalid;
};

}  // namespace plat
