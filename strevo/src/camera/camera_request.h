// The camera's CGI requests: one GET per connection with fixed header lines
// and no credentials, and the exchange that sends one and reads its reply.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace strevo {

// Bounds of one exchange; a silent camera costs at most their sum.
struct CameraTimeouts {
    uint32_t connectMs = 30000;
    uint32_t sendMs = 30000;
    uint32_t replyMs = 30000;
};

// The largest reply body a camera command is expected to carry.
constexpr size_t kCameraReplyCap = 64 * 1024;

// "GET " + target + " HTTP/1.1" and the fixed header lines, ending in the
// blank line.
std::string CameraRequest(std::string_view target, const char* host);

// A region name fit for a request parameter: at most 32 bytes (a full field
// has no terminator), no control characters, blanks or "&", "#", "?", "%".
bool RequestNameOk(const char* name, std::string* out);

// One request on a new connection to host (dotted IPv4) at port. 0 with the
// reply's body in *body when the camera answered 200 with a plain body;
// QX_STRKIT_ERR_CGI_SOCKET (a bad address, or no socket layer),
// QX_STRKIT_ERR_CGI (connect, send, refusal) or
// QX_STRKIT_ERR_CGI_RECV (no whole reply within the bounds).
int32_t CameraExchange(const char* host, uint16_t port, std::string_view request,
                       const CameraTimeouts& timeouts, std::string* body);

}  // namespace strevo
