/*
 * Parses the parts of a live-stream request the camera acts on. ParseStreamRequest checks for a
 * GET request line containing "/livestream/", then uses QueryValue for the action and media query
 * parameters and HeaderValue for the Cseq, Session and Transport headers. The request counts as
 * valid only when it has an action.
 */
#include "request_text.h"

#include <cstdlib>

namespace camsim {

namespace {

// The value of "Name:" on its own line, without blanks around it.
std::string HeaderValue(const std::string& text, const std::string& name) {
    // Searching for the name after a CRLF means the request line itself never matches, and the
    // match is case-sensitive.
    size_t at = text.find("\r\n" + name + ":");
    if (at == std::string::npos) return "";
    // The offset skips the CRLF (2) and the colon (1), then any spaces.
    size_t begin = text.find_first_not_of(' ', at + name.size() + 3);
    size_t end = text.find("\r\n", begin);
    if (begin == std::string::npos || end == std::string::npos) return "";
    return text.substr(begin, end - begin);
}

// The value of a query parameter of the request line.
std::string QueryValue(const std::string& line, const std::string& name) {
    for (char lead : {'?', '&'}) {
        size_t at = line.find(std::string(1, lead) + name + "=");
        if (at == std::string::npos) continue;
        // The offset skips the lead character and '='. For "?action=play&media=video HTTP/1.1",
        // action gives "play", ending at '&'.
        size_t begin = at + name.size() + 2;
        size_t end = line.find_first_of("& ", begin);
        return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    return "";
}

}  // namespace

StreamRequest ParseStreamRequest(const std::string& text) {
    StreamRequest request;
    std::string line = text.substr(0, text.find("\r\n"));
    // Anything other than a GET on the livestream path returns the defaults, with valid false.
    if (line.rfind("GET ", 0) != 0 || line.find("/livestream/") == std::string::npos) {
        return request;
    }
    request.action = QueryValue(line, "action");
    std::string media = QueryValue(line, "media");
    request.video = media.find("video") != std::string::npos;
    request.audio = media.find("audio") != std::string::npos;
    request.data = media.find("data") != std::string::npos;
    std::string cseq = HeaderValue(text, "Cseq");
    if (!cseq.empty()) request.cseq = atoi(cseq.c_str());
    request.session = HeaderValue(text, "Session");
    std::string transport = HeaderValue(text, "Transport");
    // Only the UDP form "RTP/AVP;" matches. "RTP/AVP/TCP;" has '/' after AVP.
    request.udp = transport.find("RTP/AVP;") != std::string::npos;
    size_t port = transport.find("client_port=");
    if (port != std::string::npos)
        request.clientPort = uint16_t(atoi(transport.c_str() + port + 12));
    request.valid = !request.action.empty();
    return request;
}

}  // namespace camsim
