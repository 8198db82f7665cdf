// What the camera reads from a live-stream request.
#pragma once

#include <cstdint>
#include <string>

namespace camsim {

struct StreamRequest {
    std::string action;  // "play", "pause", "replay"
    bool video = false;
    bool audio = false;
    bool data = false;
    int cseq = -1;
    std::string session;
    bool udp = false;
    uint16_t clientPort = 0;
    bool valid = false;  // a GET on the livestream path with an action
};

StreamRequest ParseStreamRequest(const std::string& text);

}  // namespace camsim
