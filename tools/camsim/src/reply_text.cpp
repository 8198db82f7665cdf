/*
 * Builds the text of the camera's HTTP-style replies to live-stream requests. PlayReply assembles
 * a status line, headers, a Transport line chosen by TransportLine, and a media description body
 * from MediaDescription. It falls back to ShortReply when the configured status is not 200. The
 * fault setting can make the play reply oversized or give it an inflated body, while
 * MalformedPlayReply stands apart as a truncated reply.
 */
#include "reply_text.h"

#include <cstdarg>
#include <cstdio>

namespace camsim {

namespace {

// Status codes not listed get the reason "Error".
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 416:
            return "Requested Range Not Satisfiable";
        case 461:
            return "Unsupported Transport";
        default:
            return "Error";
    }
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // The result is limited to the 1024-byte buffer.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string TransportLine(const Options& options, const StreamRequest& request) {
    // A UDP reply echoes the client's port pair, e.g. client_port 5000 gives "5000-5001", beside
    // fixed server ports 6970-6971.
    if (request.udp) {
        return Format("Transport: RTP/AVP;unicast;client_port=%d-%d;server_port=6970-6971\r\n",
                      request.clientPort, request.clientPort + 1);
    }
    // Private framing uses the "vrexinterleaved" keyword instead of "interleaved"; both name
    // channels 0 and 1.
    if (options.framing == Framing::kPrivate) {
        return "Transport: RTP/AVP/TCP;unicast;vrexinterleaved=0-1\r\n";
    }
    return "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n";
}

std::string MediaDescription(const Options& o) {
    // Payload type 8 is named PCMA and 0 PCMU; every other type is named G726.
    const char* audioName = o.audioPayloadType == 8   ? "PCMA"
                            : o.audioPayloadType == 0 ? "PCMU"
                                                      : "G726";
    return Format("v=0\r\nm=video %d H264/90000/%d/%d/%d/%d\r\nm=audio %d %s/%d/%d\r\n",
                  o.videoPayloadType, o.width, o.height, o.frameRate, o.bitRate, o.audioPayloadType,
                  audioName, o.sampleRate, o.channels);
}

}  // namespace

std::string PlayReply(const Options& options, const StreamRequest& request,
                      const std::string& session) {
    // Any configured status other than 200 turns every play into a short refusal carrying that
    // status.
    if (options.status != 200) return ShortReply(options.status, request, session);
    std::string body = MediaDescription(options);
    std::string reply = Format("HTTP/1.1 200 OK\r\nServer: QxCamSim/1.0\r\n");
    if (options.fault == Fault::kOversizeReply)
        reply += "X-Padding: " + std::string(6000, 'x') + "\r\n";
    reply += Format("Session: %s\r\nCseq: %d\r\n", session.c_str(), request.cseq);
    reply += TransportLine(options, request);
    reply += "Content-Type: application/sdp\r\n";
    // Pads the body so that it, and the Content-Length that follows, come to exactly 100000 bytes.
    if (options.fault == Fault::kHugeContentLength) body.append(100000 - body.size(), 'b');
    // Content-Length counts only the media description. The Range block appended after the body is
    // not included.
    reply += Format("Content-Length: %u\r\n\r\n", unsigned(body.size()));
    reply += body;
    reply += "Range: npt=now-\r\n\r\n";
    return reply;
}

std::string ShortReply(int status, const StreamRequest& request, const std::string& session) {
    std::string reply = Format("HTTP/1.1 %d %s\r\n", status, Reason(status));
    // The Session header is left out when no session is known.
    if (!session.empty()) reply += Format("Session: %s\r\n", session.c_str());
    // A final extra CRLF follows the blank line that ends the headers.
    reply += Format("Cseq: %d\r\nContent-Length: 0\r\n\r\n\r\n", request.cseq);
    return reply;
}

std::string MalformedPlayReply(const StreamRequest& request) {
    std::string reply = Format("HTTP/1.1 200 OK\r\nSession:\r\nCseq: %d\r\n", request.cseq);
    // The declared length is 400, but only the 7 bytes "m=video" follow.
    reply += "Transport: RTP/AVP/TCP;interleaved=\r\nContent-Length: 400\r\n\r\nm=video";
    return reply;
}

}  // namespace camsim
