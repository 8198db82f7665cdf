/*
 * Drives the talk connection over a TCP socket that the caller keeps as an int between calls.
 * Start reads the URL, resolves the peer and connects, then Negotiate sends the invite, reads the
 * answer, checks it and sends the ack. Only after that is the socket handed out, with the socket
 * layer started once more for it. SendData and Interrupt borrow the int for one call, and Stop
 * closes it and stops the socket layer again. One process-wide wait, g_waitMs, bounds the connect,
 * each send and the answer read.
 */
#include "talk/talk_client.h"

#include <atomic>
#include <string>
#include <vector>

#include "camera/http_reply.h"
#include "net/socket_layer_hold.h"
#include "platform/resolver.h"
#include "platform/socket.h"
#include "talk/talk_message.h"
#include "talk/talk_url.h"

namespace strevo {

namespace {

// Atomic, so TalkClient_SetWaitMs may change it while other threads are inside calls. Each use
// loads the current value.
std::atomic<uint32_t> g_waitMs{kTalkWaitMs};
// The byte cap passed to the answer read.
constexpr size_t kAnswerCap = 4096;

// The socket of an int for the length of one call, handed back after.
class Borrowed {
public:
    explicit Borrowed(int32_t handle) { socket_.Adopt(handle); }
    // The destructor calls Release rather than Close, so the int stays open for the caller after
    // the call.
    ~Borrowed() { socket_.Release(); }
    plat::TcpSocket& operator*() { return socket_; }
    plat::TcpSocket* operator->() { return &socket_; }

private:
    plat::TcpSocket socket_;
};

int32_t SendText(plat::TcpSocket& socket, const std::string& text) {
    // A send counts only when every byte went out within the wait.
    return socket.SendAll(text.data(), text.size(), g_waitMs.load()) == int(text.size()) ? 0 : -1;
}

int32_t Negotiate(plat::TcpSocket& socket, const TalkUrlParts& url,
                  const QX_NET_TalkAbility* abilities, int32_t count, TalkAnswer* answer) {
    std::string invite;
    if (TalkInvite_Build(url, abilities, count, &invite) != 0 || SendText(socket, invite) != 0)
        return -1;
    HttpReply reply;
    // The read is given the cap and the wait, and uses TalkReply_Complete to decide when enough of
    // the answer has arrived.
    HttpReadStatus status =
        ReadHttpReply(socket, {kAnswerCap, g_waitMs.load()}, &reply,
                      [](std::string_view text) { return TalkReply_Complete(text); });
    if (status != kHttpWhole) return -1;
    // Head and body are checked as one text, since the answer fields may be in either part.
    if (TalkReply_Check(reply.head + reply.body, answer) != 0) return -1;
    std::string ack;
    if (TalkAck_Build(url, answer->session, &ack) != 0) return -1;
    return SendText(socket, ack);
}

}  // namespace

void TalkClient_SetWaitMs(uint32_t u32WaitMs) {
    g_waitMs = u32WaitMs == 0 ? kTalkWaitMs : u32WaitMs;
}

int32_t TalkClient_Start(int32_t* ps32Socket, const char* pszUrl,
                         const QX_NET_TalkAbility* pstruAbility, int32_t s32Count,
                         int32_t s32Result[5]) {
    QX_TALK_CHECK(ps32Socket != nullptr);
    QX_TALK_CHECK(s32Result != nullptr);
    TalkUrlParts url;
    // *ps32Socket is written only on success, so every -1 return leaves the caller's value
    // untouched.
    if (TalkUrl_Read(pszUrl, &url) != 0) return -1;
    SocketLayerHold layer;
    plat::Endpoint peer;
    if (!plat::ResolveHost(url.peer, &peer.address)) return -1;
    peer.port = url.port;
    plat::TcpSocket socket;
    if (!socket.Connect(peer, g_waitMs.load())) return -1;
    TalkAnswer answer;
    if (Negotiate(socket, url, pstruAbility, s32Count, &answer) != 0) return -1;
    // Holds the answer's audio type and the three AEnc-Format numbers; the fifth slot is always 0.
    s32Result[0] = answer.audioType;
    s32Result[1] = answer.numbers[0];
    s32Result[2] = answer.numbers[1];
    s32Result[3] = answer.numbers[2];
    s32Result[4] = 0;
    // The connection outlives this call: the socket layer stays started
    // for it until the stop.
    plat::SocketLayerStart();
    *ps32Socket = int32_t(socket.Release());
    return 0;
}

int32_t TalkClient_SendData(int32_t* ps32Socket, int32_t s32AudioType, const uint8_t* pu8Data,
                            int32_t s32Length, uint32_t u32TimeLow, uint32_t u32TimeHigh,
                            int32_t s32Sequence) {
    // -1 means no connection. The packet is built before the socket is borrowed, so a bad payload
    // fails without using the socket.
    if (ps32Socket == nullptr || *ps32Socket == -1 || pu8Data == nullptr) return -1;
    std::vector<uint8_t> packet;
    if (TalkPacket_Build(s32AudioType, pu8Data, s32Length, u32TimeLow, u32TimeHigh, s32Sequence,
                         &packet) != 0)
        return -1;
    Borrowed socket(*ps32Socket);
    return socket->SendAll(packet.data(), packet.size(), g_waitMs.load()) == int(packet.size())
               ? 0
               : -1;
}

int32_t TalkClient_Stop(int32_t* ps32Socket) {
    if (ps32Socket == nullptr) return -1;
    // A second stop sees -1 and returns 0 without stopping the socket layer again.
    if (*ps32Socket == -1) return 0;
    plat::TcpSocket socket;
    // The caller's int is cleared before the close, so it never names a closed socket.
    socket.Adopt(*ps32Socket);
    *ps32Socket = -1;
    socket.Close();
    plat::SocketLayerStop();
    return 0;
}

void TalkClient_Interrupt(int32_t s32Socket) {
    if (s32Socket == -1) return;
    Borrowed socket(s32Socket);
    socket->Shutdown();
}

}  // namespace strevo
