/*
 * Builds and runs the camera's one-request CGI exchanges: CameraRequest assembles the GET text,
 * RequestNameOk screens a name before it is put into a target, and CameraExchange opens a new TCP
 * connection, sends the request and reads one bounded reply through ReadHttpReply.
 */
#include "camera/camera_request.h"

#include <cstring>

#include "camera/http_reply.h"
#include "net/socket_layer_hold.h"
#include "platform/socket.h"
#include "qx_strkit.h"

namespace strevo {

std::string CameraRequest(std::string_view target, const char* host) {
    std::string text = "GET ";
    text.append(target);
    text +=
        " HTTP/1.1\r\n"
        "Accept: */*\r\n"
        "Accept-Language: zh-cn\r\n"
        "Accept-Encoding: gzip, deflate\r\n"
        "User-Agent: Zentrovia IPCAMERA/1.0\r\n"
        "Host: ";
    // The host is cut at 32 bytes, so a full field without a terminator is still read within its
    // bounds.
    text.append(host, strnlen(host, 32));
    text += "\r\nConnection: Keep-Alive\r\n\r\n";
    return text;
}

bool RequestNameOk(const char* name, std::string* out) {
    if (name == nullptr) return false;
    std::string_view text(name, strnlen(name, 32));
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Rejects bytes up to space, DEL, and the four characters that would change a query; bytes
        // above 0x7F pass, and an empty name is accepted.
        if (u <= 0x20 || u == 0x7F || std::strchr("&#?%", c) != nullptr) return false;
    }
    out->assign(text);
    return true;
}

int32_t CameraExchange(const char* host, uint16_t port, std::string_view request,
                       const CameraTimeouts& timeouts, std::string* body) {
    plat::Endpoint to;
    char dotted[33] = {};
    // Copied into a zeroed 33-byte buffer so the parser always gets a terminated string of at most
    // 32 characters.
    memcpy(dotted, host, strnlen(host, 32));
    if (!plat::ParseIpv4(dotted, &to.address)) return QX_STRKIT_ERR_CGI_SOCKET;
    to.port = port;
    // Held for the whole exchange; the socket below is destroyed before it.
    SocketLayerHold layer;
    if (!layer.Started()) return QX_STRKIT_ERR_CGI_SOCKET;
    plat::TcpSocket socket;
    if (!socket.Connect(to, timeouts.connectMs)) return QX_STRKIT_ERR_CGI;
    // A partial send counts as a failure.
    if (socket.SendAll(request.data(), request.size(), timeouts.sendMs) != int(request.size()))
        return QX_STRKIT_ERR_CGI;
    HttpReply reply;
    HttpReadStatus status = ReadHttpReply(socket, {kCameraReplyCap, timeouts.replyMs}, &reply);
    if (status != kHttpWhole) return QX_STRKIT_ERR_CGI_RECV;
    // A refusal or a compressed body carries none of the settings.
    if (!reply.Ok()) return QX_STRKIT_ERR_CGI;
    *body = std::move(reply.body);
    return 0;
}

}  // namespace strevo
