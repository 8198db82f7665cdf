// The camera's CGI, PTZ and preset service: one reply per request, shaped
// by the configured fault.
#pragma once

#include <atomic>
#include <string>

#include "camsim/camera_sim.h"
#include "platform/socket.h"

namespace camsim {

// Whether the request text is a GET of a CGI script.
bool IsCgiRequest(const std::string& text);
// Answers one CGI request on socket. A silent camera holds the connection
// until the client goes or running turns false.
void ServeCgi(plat::TcpSocket& socket, const std::string& request, const Options& options,
              const std::atomic<bool>& running);

}  // namespace camsim
