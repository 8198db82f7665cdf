// The request texts of the live-stream exchange and the sending of them.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "live/live_protocol.h"

namespace strevo {

namespace {

// Appends formatted text to a fixed buffer. Once a piece does not fit, the builder stays failed
// and ignores later pieces, so one ok() check after all the adds covers the whole text.
class TextBuilder {
public:
    TextBuilder(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {
        memset(buffer_, 0, capacity_);
    }
#if defined(__GNUC__)
    // Argument 1 is the implicit object, so the format is argument 2 and the values start at 3.
    __attribute__((format(printf, 2, 3)))
#endif
    void
    Add(const char* format, ...) {
        if (!ok_) return;
        va_list args;
        va_start(args, format);
        int n = vsnprintf(buffer_ + used_, capacity_ - used_, format, args);
        va_end(args);
        if (n < 0 || size_t(n) >= capacity_ - used_) {
            ok_ = false;
            return;
        }
        used_ += size_t(n);
    }
    bool ok() const {
        return ok_;
    }
    size_t used() const {
        return used_;
    }

private:
    char* buffer_;
    size_t capacity_;
    size_t used_ = 0;
    bool ok_ = true;
};

const char* ActionName(LiveAction action) {
    switch (action) {
        case LiveAction::kPlay:
            return "?%s=play";
        case LiveAction::kPause:
            return "?%s=pause";
        default:
            return "?%s=replay";
    }
}

}  // namespace

// The body is built first, in its own buffer, so its length can go into Content-Length. Example: a
// UDP play with Cseq 1 and client port 5000 has the body "Cseq: 1\r\n" plus a Transport line with
// client_port=5000-5001.
bool BuildLiveRequest(LiveClientSession* s, LiveAction action, int32_t mask, uint16_t clientPort) {
    char body[512];
    TextBuilder b(body, sizeof body);
    if (action == LiveAction::kPlay) {
        b.Add("Cseq: %d\r\n", s->Cseq);
        if (s->Transport == LIVE_TRANSPORT_TCP) {
            b.Add("Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n");
        } else {
            b.Add("Transport: RTP/AVP;unicast;client_port=%d-%d\r\n", clientPort, clientPort + 1);
        }
    } else {
        b.Add("Session: %s\r\n", s->Session);
        b.Add("Cseq: %d\r\n", s->Cseq);
    }
    if (!b.ok()) return false;

    char agent[64];
    snprintf(agent, sizeof agent, "QxIpcam/%s VodClient/%s", "V100R003", "1.0.0");
    TextBuilder r(s->Request, sizeof s->Request);
    r.Add("GET http://%s:%d/%s/%d", s->Host, int(s->Port), "livestream", s->Channel);
    r.Add(ActionName(action), "action");
    if (mask & (LIVE_MEDIA_VIDEO | LIVE_MEDIA_AUDIO | LIVE_MEDIA_DATA)) {
        r.Add("&%s=", "media");
        if (mask & LIVE_MEDIA_VIDEO) r.Add("video");
        if (mask & LIVE_MEDIA_AUDIO) r.Add("%s%s", "_", "audio");
        if (mask & LIVE_MEDIA_DATA) r.Add("%s%s", "_", "data");
    }
    r.Add(" %s\r\n", "HTTP/1.1");
    r.Add("User-Agent: %s\r\n", agent);
    r.Add("Connection: Keep-Alive\r\n");
    r.Add("Cache-Control: no-cache\r\n");
    // The user and the password are sent as two plain words after the header name.
    r.Add("Authorization: %s %s\r\n", s->User, s->Password);
    r.Add("Content-Length: %d\r\n\r\n", int(b.used()));
    r.Add("%s", body);
    return r.ok();
}

int SendLiveText(plat::TcpSocket& socket, const char* text, size_t length) {
    // The platform's send loops over partial sends; the connection's own
    // buffers take a request of this size at once.
    if (!socket.IsOpen()) return LIVE_ERR_SEND;
    // A closed socket or a short send count gives LIVE_ERR_SEND.
    return socket.SendAll(text, length) == int(length) ? 0 : LIVE_ERR_SEND;
}

}  // namespace strevo
