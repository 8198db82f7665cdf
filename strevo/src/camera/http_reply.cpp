/*
 * Assembles a camera's HTTP reply from raw bytes and reads one from a socket within a size cap and
 * a deadline. HttpReplyAssembler keeps every byte received in raw_, finds and parses the header
 * block once, and on each later Feed decides again whether the reply is whole by chunked framing,
 * Content-Length or the peer's close. ReadHttpReply drives it with socket reads against one
 * overall deadline and can stop early through the caller's enough predicate.
 */
#include "camera/http_reply.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/text.h"

namespace strevo {

namespace {

// A decimal of at most 18 digits, nothing else; -1 otherwise.
int64_t Decimal(std::string_view text) {
    // Eighteen digits stay below INT64_MAX, so no overflow check is needed.
    if (text.empty() || text.size() > 18) return -1;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The size of a chunk line (extensions after ";" ignored); -1 when broken
// or larger than limit.
int64_t ChunkSize(std::string_view line, size_t limit) {
    line = plat::TrimBlanks(line.substr(0, line.find(';')));
    // At most 15 hex digits, and the value is checked against limit after each digit, so it never
    // overflows; e.g. "1f" gives 31.
    if (line.empty() || line.size() > 15) return -1;
    int64_t value = 0;
    for (char c : line) {
        const int digit = plat::HexDigitValue(c);
        if (digit < 0) return -1;
        value = value * 16 + digit;
        if (value > int64_t(limit)) return -1;
    }
    return value;
}

// "HTTP/1.x NNN": the status, or 0.
int StatusOf(std::string_view line) {
    // Needs "HTTP/1.", any character, a space and three digits; e.g. "HTTP/1.1 200 OK" gives 200,
    // while "HTTP/1.1 2000" gives 0 because the fourth digit is not an end, space or CR.
    if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || line[8] != ' ') return 0;
    int64_t status = Decimal(line.substr(9, 3));
    return (status >= 100 && status <= 999 &&
            (line.size() == 12 || line[12] == ' ' || line[12] == '\r'))
               ? int(status)
               : 0;
}

}  // namespace

HttpReadStatus HttpReplyAssembler::Feed(const char* data, size_t length) {
    // The cap counts head and body bytes together.
    if (raw_.size() + length > cap_) return kHttpTooLarge;
    raw_.append(data, length);
    return Assess();
}

HttpReadStatus HttpReplyAssembler::Close() {
    HttpReadStatus status = Assess();
    if (status != kHttpMore) return status;
    // After a close, only a reply with a head and no declared framing is whole; a missing head, an
    // unfinished chunked body or an unmet length all count as closed early.
    if (bodyStart_ == 0 || chunked_ || length_ >= 0) return kHttpClosed;
    reply_.body = raw_.substr(bodyStart_);
    return kHttpWhole;
}

bool HttpReplyAssembler::ReadHead(size_t headEnd) {
    reply_.head = raw_.substr(0, headEnd);
    plat::LineWalk lines(reply_.head);
    std::string_view line;
    // The first line is the status line; a status line that does not parse rejects the head at the
    // end.
    lines.Next(&line);
    reply_.status = StatusOf(line);
    while (lines.Next(&line)) {
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = plat::TrimBlanks(line.substr(0, colon));
        std::string_view value = plat::TrimBlanks(line.substr(colon + 1));
        if (plat::SameText(name, "Content-Length")) {
            int64_t length = Decimal(value);
            // Two different lengths leave the reply's end unknown.
            if (length < 0 || (length_ >= 0 && length != length_)) return false;
            length_ = length;
        } else if (plat::SameText(name, "Transfer-Encoding")) {
            // A later Transfer-Encoding line overrides an earlier one; any value other than
            // chunked or identity rejects the head.
            chunked_ = plat::SameText(value, "chunked");
            if (!chunked_ && !plat::SameText(value, "identity")) return false;
        } else if (plat::SameText(name, "Content-Encoding")) {
            // Once a non-identity encoding is seen the flag stays set.
            reply_.encoded = reply_.encoded || !plat::SameText(value, "identity");
        }
    }
    return reply_.status != 0;
}

HttpReadStatus HttpReplyAssembler::DeChunk() {
    std::string body;
    size_t at = bodyStart_;
    for (;;) {
        size_t lineEnd = raw_.find("\r\n", at);
        if (lineEnd == std::string::npos) return kHttpMore;
        // Each pass decodes every chunk again from the body's start, since nothing decoded is kept
        // between Feeds.
        int64_t size = ChunkSize(std::string_view(raw_).substr(at, lineEnd - at), cap_);
        if (size < 0) return kHttpMalformed;
        at = lineEnd + 2;
        if (size == 0) break;
        // A chunk is taken only when its data and its closing CRLF have all arrived; e.g. size 5
        // needs 7 bytes after the size line.
        if (raw_.size() - at < size_t(size) + 2) return kHttpMore;
        if (raw_.compare(at + size_t(size), 2, "\r\n") != 0) return kHttpMalformed;
        body.append(raw_, at, size_t(size));
        at += size_t(size) + 2;
    }
    // Trailer lines up to an empty one.
    for (;;) {
        size_t lineEnd = raw_.find("\r\n", at);
        if (lineEnd == std::string::npos) return kHttpMore;
        // An empty line ends the trailers; their contents are not read.
        if (lineEnd == at) break;
        at = lineEnd + 2;
    }
    reply_.body = std::move(body);
    return kHttpWhole;
}

HttpReadStatus HttpReplyAssembler::Assess() {
    if (bodyStart_ == 0) {
        size_t end = raw_.find("\r\n\r\n");
        size_t skip = 4;
        // A bare LF LF also ends the head when it comes first, and then only 2 bytes are skipped.
        size_t bare = raw_.find("\n\n");
        if (bare != std::string::npos && (end == std::string::npos || bare < end)) {
            end = bare;
            skip = 2;
        }
        if (end == std::string::npos) {
            // A reply must start like one; anything else is not waited for.
            std::string_view start = std::string_view(raw_).substr(0, 5);
            // A prefix of "HTTP/" is waited on: "HT" or nothing at all gives More, while "<html"
            // gives Malformed.
            return std::string_view("HTTP/").substr(0, start.size()) == start ? kHttpMore
                                                                              : kHttpMalformed;
        }
        bodyStart_ = end + skip;
        if (!ReadHead(bodyStart_)) return kHttpMalformed;
    }
    if (chunked_) return DeChunk();
    // With neither chunking nor a length the body runs to the close, which only Close can finish.
    if (length_ < 0) return kHttpMore;
    // A declared length beyond the cap fails at once rather than being read toward.
    if (uint64_t(length_) > cap_) return kHttpTooLarge;
    if (raw_.size() - bodyStart_ < size_t(length_)) return kHttpMore;
    reply_.body = raw_.substr(bodyStart_, size_t(length_));
    return kHttpWhole;
}

HttpReadStatus ReadHttpReply(plat::TcpSocket& socket, const HttpReadLimits& limits, HttpReply* out,
                             const std::function<bool(std::string_view)>& enough) {
    HttpReplyAssembler assembler(limits.cap);
    // One deadline for the whole reply; each Recv waits only for the time that remains.
    const uint64_t deadline = plat::MonotonicMs() + limits.timeoutMs;
    char piece[2048];
    for (;;) {
        uint64_t now = plat::MonotonicMs();
        if (now >= deadline) return kHttpTimeout;
        int got = socket.Recv(piece, sizeof piece, uint32_t(deadline - now));
        HttpReadStatus status;
        if (got == plat::kSocketTimeout) return kHttpTimeout;
        if (got < 0) return kHttpError;
        // A zero-byte read is the peer's close and goes to Close.
        status = got == 0 ? assembler.Close() : assembler.Feed(piece, size_t(got));
        // enough is asked only while the reply is not yet whole; its early result carries all text
        // received so far as head, the status if already parsed, and no body.
        if (status == kHttpMore && enough && enough(assembler.Text())) {
            out->head = std::string(assembler.Text());
            out->status = assembler.Reply().status;
            return kHttpWhole;
        }
        if (status != kHttpMore) {
            // Only a whole reply is copied out; on any other status out is left as it was.
            if (status == kHttpWhole) *out = assembler.Reply();
            return status;
        }
    }
}

}  // namespace strevo
