/*
 * Answers one HTTP GET for a CGI script under a fixed path. The script name picks a body from the
 * configured bodies, then from a built-in table, then a generic success text, and the configured
 * CGI fault shapes the reply. The silent fault holds the connection until the peer closes or
 * running turns false; every other case sends once and returns, leaving shutdown to the caller.
 */
#include "cgi_service.h"

#include <map>

#include "platform/clock.h"

namespace camsim {

namespace {

constexpr uint32_t kSliceMs = 50;
// Pause between the head and the body of a split reply.
constexpr uint32_t kSplitGapMs = 60;

// The script between "/cgi-bin/qx7710/" and ".cgi".
std::string ScriptOf(const std::string& request) {
    // The request must begin exactly with this text; "GET /cgi-bin/qx7710/param.cgi?a=1" gives
    // "param", and a name that is empty, as in "/.cgi", makes the request not a CGI one.
    const std::string lead = "GET /cgi-bin/qx7710/";
    if (request.compare(0, lead.size(), lead) != 0) return std::string();
    size_t end = request.find(".cgi", lead.size());
    return end == std::string::npos ? std::string()
                                    : request.substr(lead.size(), end - lead.size());
}

std::string BuiltInBody(const std::string& script) {
    static const std::map<std::string, std::string> kBodies = {
        {"getmdattr",
         "var 1_x=\"16\";\r\nvar 1_y=\"32\";\r\nvar 1_w=\"64\";\r\nvar 1_h=\"48\";\r\n"
         "var 1_sensitivity=\"3\";\r\nvar 1_threshold=\"40\";\r\nvar 1_enable=\"1\";\r\n"},
        {"getodattr",
         "var 2_x=8;\r\nvar 2_y=8;\r\nvar 2_w=100;\r\nvar 2_h=80;\r\n"
         "var 2_sensitivity=2;\r\nvar 2_enable=1;\r\n"},
        {"param",
         "var 1_x=0;\r\nvar 1_y=0;\r\nvar 1_w=176;\r\nvar 1_h=144;\r\n"
         "var 1_enable=0;\r\n"},
        {"getfavorvencattr",
         "var enable=\"1\";\r\nvar x=10;\r\nvar y=20;\r\nvar w=30;\r\n"
         "var h=40;\r\nvar qp=\"28\";\r\nvar qpabs=\"1\";\r\n"},
        {"getvideocutcfg",
         "var enable=0;\r\nvar x=4;\r\nvar y=6;\r\nvar w=320;\r\n"
         "var h=240;\r\n"},
        {"getispcfg",
         "var brightness=\"50\";\r\nvar contrast=\"60\";\r\n"
         "var hue=\"70\";\r\nvar saturation=\"80\";\r\n"},
        {"presetlist",
         "var 0_name=\"door\";\r\nvar 0_status=\"1\";\r\n"
         "var 1_name=\"gate\";\r\nvar 1_status=\"0\";\r\n"},
    };
    auto it = kBodies.find(script);
    // Scripts not in the table, including setters, get the generic success text.
    return it == kBodies.end() ? std::string("[Succeed]set ok.\r\n") : it->second;
}

// extra must carry its own CRLF per header line; the last CRLF here ends the header block.
std::string Head(int status, const char* reason, const std::string& extra) {
    std::string head = "HTTP/1.1 ";
    head += std::to_string(status);
    head += ' ';
    head += reason;
    head += "\r\nServer: camsim\r\nContent-Type: text/html\r\n";
    head += extra;
    head += "\r\n";
    return head;
}

std::string Chunked(const std::string& body) {
    std::string out;
    // Splits into 7-byte chunks with hex sizes: a 20-byte body gives chunks of 7, 7 and 6, then
    // the zero chunk.
    for (size_t at = 0; at < body.size(); at += 7) {
        std::string piece = body.substr(at, 7);
        char size[16];
        snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

void HoldSilent(plat::TcpSocket& socket, const std::atomic<bool>& running) {
    char byte = 0;
    while (running) {
        // The byte read is dropped; the loop wakes every slice to recheck running and ends on
        // close or error.
        if (socket.WaitReadable(kSliceMs) == 1 && socket.Recv(&byte, 1, 0) <= 0) return;
    }
}

int Send(plat::TcpSocket& socket, const std::string& text) {
    return socket.SendAll(text.data(), text.size());
}

}  // namespace

bool IsCgiRequest(const std::string& text) {
    return !ScriptOf(text).empty();
}

void ServeCgi(plat::TcpSocket& socket, const std::string& request, const Options& options,
              const std::atomic<bool>& running) {
    std::string script = ScriptOf(request);
    auto named = options.cgiBodies.find(script);
    // A configured body for the script wins over the built-in one.
    std::string body = named != options.cgiBodies.end() ? named->second : BuiltInBody(script);
    std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    switch (options.cgiFault) {
        case CgiFault::kSilent:
            HoldSilent(socket, running);
            return;
        case CgiFault::kUnauthorized:
            Send(socket, Head(401, "Unauthorized", length) + body);
            return;
        case CgiFault::kChunked:
            Send(socket, Head(200, "OK", "Transfer-Encoding: chunked\r\n") + Chunked(body));
            return;
        case CgiFault::kOversize: {
            std::string huge(200000, 'x');
            // The body is ignored; 200000 filler bytes are sent with a matching length.
            Send(socket, Head(200, "OK", "Content-Length: 200000\r\n") + huge);
            return;
        }
        case CgiFault::kCompressed:
            // The header claims gzip while the body is sent as is.
            Send(socket, Head(200, "OK", length + "Content-Encoding: gzip\r\n") + body);
            return;
        case CgiFault::kSplit:
            // The declared length is sent first, and the body follows after the gap as a second
            // send.
            Send(socket, Head(200, "OK", length));
            plat::SleepMs(kSplitGapMs);
            Send(socket, body);
            return;
        default:
            Send(socket, Head(200, "OK", length) + body);
            return;
    }
}

}  // namespace camsim
