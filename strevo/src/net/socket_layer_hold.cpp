/*
 * Starts the host socket layer on construction and stops it on destruction only if the start
 * succeeded.
 */
#include "net/socket_layer_hold.h"

namespace strevo {

SocketLayerHold::SocketLayerHold(SocketLayerStartFn start)
    : started_(start != nullptr && start()) {}

SocketLayerHold::~SocketLayerHold() {
    if (started_) plat::SocketLayerStop();
}

}  // namespace strevo
