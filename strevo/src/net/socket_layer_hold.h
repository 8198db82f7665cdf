// The host's socket layer, held by whoever makes sockets: a caller of the
// library need not have started it (on Windows, WSAStartup) itself.
#pragma once

#include "platform/socket.h"

namespace strevo {

using SocketLayerStartFn = bool (*)();

// Keeps the socket layer started while it lives; Started() says whether it
// could be. Holds are counted, so any number may live at once.
class SocketLayerHold {
public:
    explicit SocketLayerHold(SocketLayerStartFn start = plat::SocketLayerStart);
    ~SocketLayerHold();
    SocketLayerHold(const SocketLayerHold&) = delete;
    SocketLayerHold& operator=(const SocketLayerHold&) = delete;

    bool Started() const { return started_; }

private:
    bool started_;
};

}  // namespace strevo
