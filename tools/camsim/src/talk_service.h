// The camera's talk endpoint: answers the "call_invite" POST with its
// chosen codec, takes the "call_ack", then reads "$"-framed audio packets
// on the same connection until the client goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "camsim/camera_sim.h"
#include "platform/socket.h"

namespace camsim {

bool IsTalkInvite(const std::string& text);

struct TalkSinks {
    std::function<void(const std::string&)> request;          // the ack's text
    std::function<void(const std::vector<uint8_t>&)> packet;  // one whole frame
};

void ServeTalk(plat::TcpSocket& socket, const Options& options, const std::atomic<bool>& running,
               const TalkSinks& sinks);

}  // namespace camsim
