// What the reply reader and the stream framings need of the camera's
// connection: the receive calls of plat::TcpSocket. The live client reads
// through the socket's adapter; a buffer can stand in for the camera.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/socket.h"

namespace strevo {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // As plat::TcpSocket::Recv and RecvExact.
    virtual int Recv(void* buffer, size_t capacity, uint32_t timeoutMs) = 0;
    virtual int RecvExact(void* buffer, size_t length, uint32_t timeoutMs) = 0;
};

class SocketSource final : public ByteSource {
public:
    explicit SocketSource(plat::TcpSocket& socket) : socket_(socket) {}
    int Recv(void* buffer, size_t capacity, uint32_t timeoutMs) override {
        return socket_.Recv(buffer, capacity, timeoutMs);
    }
    int RecvExact(void* buffer, size_t length, uint32_t timeoutMs) override {
        return socket_.RecvExact(buffer, length, timeoutMs);
    }

private:
    plat::TcpSocket& socket_;
};

}  // namespace strevo
