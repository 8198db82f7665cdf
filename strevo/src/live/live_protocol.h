// The pieces of the live client's exchange with the camera: URL reading,
// request texts, reply reading and reply checks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "live/byte_source.h"
#include "live/live_client.h"

namespace strevo {

struct LiveUrl {
    char Host[256] = {};
    uint16_t Port = 80;
    int32_t Channel = 0;
    int32_t Transport = LIVE_TRANSPORT_TCP;
    char User[64] = {};
    char Password[64] = {};
};

// 0, LIVE_ERR_NOT_HTTP, LIVE_ERR_URL or LIVE_ERR_AUTH.
int ParseLiveUrl(const char* url, LiveUrl* out);

enum class LiveAction { kPlay, kPause, kReplay };

// Builds the request for the session's current fields into Request.
// clientPort is used by a play request over UDP only. False when the
// text does not fit.
bool BuildLiveRequest(LiveClientSession* s, LiveAction action, int32_t mask, uint16_t clientPort);

// Reads a reply (header block, body, second block) into reply, taking no
// byte beyond it from the source. 0, LIVE_ERR_IO or LIVE_ERR_CONTENT_LENGTH.
int ReadLiveReply(ByteSource& source, char* reply, size_t capacity);

// Checks the reply in s->Reply for the action; stores Session, Transport,
// Framing and MediaInfo for a play reply and raises Cseq on a match.
int CheckLiveReply(LiveClientSession* s, LiveAction action);

// Sends all bytes, waiting at most 5 s each time: 0 or LIVE_ERR_SEND.
int SendLiveText(plat::TcpSocket& socket, const char* text, size_t length);

}  // namespace strevo
