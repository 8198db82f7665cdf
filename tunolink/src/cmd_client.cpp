#include "cmd_client.h"

#include <cstring>
#include <vector>

#include "Tunolink.h"
#include "platform/clock.h"
#include "reply_parse.h"

namespace tunolink {

namespace {

// Pause between sending a dword request and waiting for the reply: the
// board answers those only after it has done the work.
constexpr uint32_t kDwordPauseMs = 10;
// How long a request waits for its reply, in all.
constexpr uint32_t kReplyWaitMs = 1000;
constexpr uint32_t kWaitExtraMicroseconds = 10;

bool SameEndpoint(const plat::Endpoint& a, const plat::Endpoint& b) {
    return a.address == b.address && a.port == b.port;
}

}  // namespace

bool IsWriteRequest(const char* request) {
    return std::strncmp(request, "write", 5) == 0;
}

void FillRequest(const char* text, int32_t length, uint8_t* out) {
    const size_t n = strnlen(text, size_t(length));
    std::memset(out, 0, size_t(length));
    std::memcpy(out, text, n);
}

int32_t ByteReplyResult(const Reply& reply, bool write) {
    if (write) return reply.BeginsWith(kSuccessPrefix) ? kOk : kNotSuccess;
    if (!reply.BeginsWith(kReadResultPrefix)) return kNotReadResult;
    return ReplyByteValue(reply);
}

int32_t DwordReplyResult(const Reply& reply, bool write, uint32_t* value) {
    if (write) return reply.BeginsWith(kSuccessPrefix) ? kOk : kBadArgument;
    if (!reply.BeginsWith(kReadResultPrefix)) return kBadArgument;
    *value = ReplyDwordValue(reply);
    return kOk;
}

int32_t ListReplyResult(const Reply& reply, bool write, int32_t* values, int32_t capacity) {
    if (write) return reply.BeginsWith(kSuccessPrefix) ? kOk : kNotSuccess;
    if (!reply.BeginsWith(kReadResultPrefix)) return kNotReadResult;
    ReplyListValues(reply, values, capacity);
    return kOk;
}

CCmdClient::CCmdClient() {
    std::memset(address_, 0, sizeof address_);
    std::strcpy(address_, QORA_DEFAULT_BOARD_ADDRESS);
}

CCmdClient::~CCmdClient() {
    if (socketLayerStarted_) plat::SocketLayerStop();
}

void CCmdClient::Construct() {
    StartWinsock();
    LoadConnectionFile();
}

void CCmdClient::StartWinsock() {
    socketLayerStarted_ = plat::SocketLayerStart();
}

void CCmdClient::SetEndpoint(const char* address, int32_t port) {
    std::memset(address_, 0, sizeof address_);
    std::strncpy(address_, address, sizeof address_ - 1);
    port_ = port;
}

bool CCmdClient::OpenEndpoint(plat::UdpSocket* socket, plat::Endpoint* to) const {
    // The board listens on its fixed port; the session's port is only kept.
    if (!socketLayerStarted_ || !plat::ParseIpv4(address_, &to->address)) return false;
    to->port = kBoardPort;
    return socket->Open();
}

int CCmdClient::ReceiveReply(plat::UdpSocket& socket, const plat::Endpoint& board, uint8_t* buffer,
                             size_t capacity) {
    // The wait is one span on the clock, checked after every datagram: other
    // senders keeping the socket readable, or receives that keep failing,
    // end it at its deadline all the same.
    const uint64_t deadline = plat::MonotonicMs() + kReplyWaitMs;
    for (uint64_t now = plat::MonotonicMs(); now < deadline; now = plat::MonotonicMs()) {
        if (socket.WaitReadable(uint32_t(deadline - now), kWaitExtraMicroseconds) != 1) break;
        std::memset(buffer, 0, capacity);
        plat::Endpoint from;
        const int n = socket.RecvFrom(buffer, capacity, &from);
        // Whatever the board did not send is dropped, whole, cut or failed:
        // another sender's datagram, or a receive that names no sender.
        if (!SameEndpoint(from, board)) continue;
        // The board's reply larger than the buffer is a receive error, as
        // Winsock reports it.
        return n < 0 ? kTransport : n;
    }
    return kTransport;
}

int32_t CCmdClient::Exchange(const char* request, int32_t length, uint32_t pauseMs, uint8_t* buffer,
                             size_t capacity, size_t* received) {
    std::memset(buffer, 0, capacity);
    *received = 0;
    plat::UdpSocket socket;
    plat::Endpoint to;
    if (!OpenEndpoint(&socket, &to)) return kTransport;
    std::vector<uint8_t> datagram(static_cast<size_t>(length));
    FillRequest(request, length, datagram.data());
    if (socket.SendTo(datagram.data(), datagram.size(), to) != length) return kTransport;
    if (pauseMs) plat::SleepMs(pauseMs);
    const int n = ReceiveReply(socket, to, buffer, capacity);
    if (n < 0) return kTransport;
    *received = size_t(n);
    return kOk;
}

int32_t CCmdClient::TransactByte(const char* request, int32_t length) {
    uint8_t buffer[kShortReplyCapacity];
    size_t received;
    const int32_t rc = Exchange(request, length, 0, buffer, sizeof buffer, &received);
    if (rc != kOk) return rc;
    return ByteReplyResult(Reply{buffer, received}, IsWriteRequest(request));
}

int32_t CCmdClient::TransactDword(const char* request, int32_t length, uint32_t* value) {
    uint8_t buffer[kShortReplyCapacity];
    size_t received;
    const int32_t rc = Exchange(request, length, kDwordPauseMs, buffer, sizeof buffer, &received);
    if (rc != kOk) return rc;
    return DwordReplyResult(Reply{buffer, received}, IsWriteRequest(request), value);
}

int32_t CCmdClient::TransactDword(const char* request, int32_t length) {
    uint32_t value = 0;
    const int32_t rc = TransactDword(request, length, &value);
    return rc != kOk ? rc : static_cast<int32_t>(value);
}

int32_t CCmdClient::TransactList(const char* request, int32_t length, int32_t* values,
                                 int32_t capacity) {
    std::vector<uint8_t> buffer(kListReplyCapacity);
    size_t received;
    const int32_t rc = Exchange(request, length, 0, buffer.data(), buffer.size(), &received);
    if (rc != kOk) return rc;
    return ListReplyResult(Reply{buffer.data(), received}, IsWriteRequest(request), values,
                           capacity);
}

}  // namespace tunolink
