// The camera's HTTP replies, read within bounds: to the end of the header
// block, then Content-Length bytes, a chunked body up to its last chunk, or
// everything up to the close; never more than a size cap, never longer than
// a time-out. CGI, PTZ and talk exchanges all read their replies here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/socket.h"

namespace strevo {

enum HttpReadStatus : int {
    kHttpWhole = 0,      // the reply is complete
    kHttpMore = 1,       // more bytes are needed
    kHttpMalformed = 2,  // not an HTTP reply, or a broken length or chunk
    kHttpTooLarge = 3,   // beyond the size cap
    kHttpTimeout = 4,    // the time-out passed first
    kHttpClosed = 5,     // the peer closed before the reply was whole
    kHttpError = 6,      // the connection failed
};

struct HttpReply {
    int status = 0;        // of the status line; 0 when it could not be read
    bool encoded = false;  // a content encoding other than identity
    std::string head;      // status line and header lines, with the blank line
    std::string body;      // de-chunked
    // The reply a caller may use: status 200 and a plain body.
    bool Ok() const { return status == 200 && !encoded; }
};

// Takes a reply's bytes as they arrive and tells when it is whole. Knows
// nothing of sockets, so that it can be driven by any byte source.
class HttpReplyAssembler {
public:
    explicit HttpReplyAssembler(size_t cap) : cap_(cap) {}
    HttpReadStatus Feed(const char* data, size_t length);
    // The peer closed: whole when the body runs to the close.
    HttpReadStatus Close();
    // Everything received so far.
    std::string_view Text() const { return raw_; }
    const HttpReply& Reply() const { return reply_; }

private:
    HttpReadStatus Assess();
    bool ReadHead(size_t headEnd);
    HttpReadStatus DeChunk();

    size_t cap_;
    std::string raw_;
    HttpReply reply_;
    size_t bodyStart_ = 0;  // 0 until the header block ended
    int64_t length_ = -1;   // Content-Length, -1 when none
    bool chunked_ = false;
};

struct HttpReadLimits {
    size_t cap = 64 * 1024;
    uint32_t timeoutMs = 30000;
};

// Reads one reply from socket. enough, when given, ends the read early once
// the text received so far satisfies it (for replies on connections that
// stay open without announcing their length).
HttpReadStatus ReadHttpReply(plat::TcpSocket& socket, const HttpReadLimits& limits, HttpReply* out,
                             const std::function<bool(std::string_view)>& enough = {});

}  // namespace strevo
