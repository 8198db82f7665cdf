#include "rtp/rtp_receiver.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/clock.h"
#include "rtp/read_ahead_source.h"
#include "rtp/rtp_packet.h"

namespace strevo {

namespace {

// A stop is noticed within one slice of the readability wait.
constexpr uint32_t kWaitSliceMs = 50;
const char kThreadName[] = "QX_CLIENT_TRANS_Recv_Start";

enum class WaitResult { kReadable, kSilent, kFailed, kStopped };

bool Active(const RtpReceiver* r) {
    int32_t s = r->State.load();
    return s == RTP_RX_PAUSED || s == RTP_RX_RUNNING;
}

// Bytes already read ahead count as readable without asking the socket.
int WaitReadableOnce(RtpReceiver* r, const ReadAheadSource* ahead, uint32_t ms) {
    if (r->Mode != RTP_RX_STREAM) return r->Udp.WaitReadable(ms);
    return ahead != nullptr && ahead->Buffered() > 0 ? 1 : r->Tcp->WaitReadable(ms);
}

// Waits until a packet can be read. Silence counts only while running; a
// paused receiver keeps waiting. The silence is measured on the clock from
// the camera's last packet (silentSince), not as a sum of slices: on a busy
// machine every wait overruns its slice, and the sum would stretch the limit.
// It is checked before every wait, not only after a quiet one: datagrams of
// other senders keep the socket readable without ending the camera's silence.
WaitResult WaitForPacket(RtpReceiver* r, const ReadAheadSource* ahead, uint64_t& silentSince) {
    for (;;) {
        if (!Active(r)) return WaitResult::kStopped;
        const uint64_t now = plat::MonotonicMs();
        if (r->State.load() == RTP_RX_PAUSED) {
            silentSince = now;
        } else if (now - silentSince >= r->SilenceTimeoutMs) {
            return WaitResult::kSilent;
        }
        uint32_t slice = std::min(kWaitSliceMs, std::max<uint32_t>(1, r->SilenceTimeoutMs));
        int ready = WaitReadableOnce(r, ahead, slice);
        if (ready > 0) return WaitResult::kReadable;
        if (ready < 0) return WaitResult::kFailed;
    }
}

// One framed packet from the stream: false when the stream cannot be
// followed any more (closed, failed, or a length beyond the buffer).
bool ReadStreamPacket(RtpReceiver* r, ReadAheadSource& source, std::vector<uint8_t>& buffer) {
    size_t length = 0;
    if (!ReadFramedPacket(source, r->Framing, buffer.data(), buffer.size(), &length)) return false;
    // A packet shorter than its header is dropped there.
    RtpReceiver_HandOn(r, buffer.data(), length);
    return true;
}

// One datagram: false when the socket failed. *heard: whether it came from
// the camera, so that other senders cannot keep a silent stream alive. A
// datagram cut to the buffer or empty carries no camera packet: it is
// dropped, and ends nothing whoever sent it.
bool ReadDatagram(RtpReceiver* r, std::vector<uint8_t>& buffer, bool* heard) {
    plat::Endpoint from;
    const int n = r->Udp.RecvFrom(buffer.data(), buffer.size(), &from);
    if (n < 0 && n != plat::kSocketTruncated) return false;
    *heard = RtpReceiver_TakeSender(r, from);
    if (*heard && n > 0) RtpReceiver_HandOn(r, buffer.data(), size_t(n));
    return true;
}

// ahead: the stream connection's reader (stream mode only).
int32_t ReceiveLoop(RtpReceiver* r, ReadAheadSource* ahead, std::vector<uint8_t>& buffer) {
    uint64_t heardAt = plat::MonotonicMs();
    for (;;) {
        switch (WaitForPacket(r, ahead, heardAt)) {
            case WaitResult::kStopped:
                return LIVE_STATUS_STOPPED;
            case WaitResult::kSilent:
            case WaitResult::kFailed:
                return LIVE_STATUS_LINK_LOST;
            case WaitResult::kReadable:
                break;
        }
        bool heard = true;
        bool ok = ahead != nullptr ? ReadStreamPacket(r, *ahead, buffer)
                                   : ReadDatagram(r, buffer, &heard);
        if (!ok) return Active(r) ? LIVE_STATUS_LINK_LOST : LIVE_STATUS_STOPPED;
        if (heard) heardAt = plat::MonotonicMs();
    }
}

int32_t RunReceiver(RtpReceiver* r) {
    const bool streamFramed =
        r->Framing == LIVE_FRAMING_INTERLEAVED || r->Framing == LIVE_FRAMING_PRIVATE;
    if (r->Mode == RTP_RX_STREAM && r->Tcp == nullptr) return LIVE_STATUS_LINK_LOST;
    // A bare RTP header carries no length, so a stream without a framing
    // prefix cannot be followed.
    if (r->Mode == RTP_RX_STREAM && !streamFramed) return LIVE_STATUS_LINK_LOST;
    if (r->Mode == RTP_RX_DATAGRAM && r->Framing != LIVE_FRAMING_RTP) return LIVE_STATUS_LINK_LOST;
    if (r->Mode != RTP_RX_STREAM && r->Mode != RTP_RX_DATAGRAM) return LIVE_STATUS_STOPPED;
    std::vector<uint8_t> buffer;
    std::unique_ptr<SocketSource> socket;
    std::unique_ptr<ReadAheadSource> own;
    try {
        buffer.resize(kRtpPacketBufferSize);
        if (r->Mode == RTP_RX_STREAM && r->Ahead == nullptr) {
            socket = std::make_unique<SocketSource>(*r->Tcp);
            own = std::make_unique<ReadAheadSource>(*socket);
        }
    } catch (const std::bad_alloc&) {
        return LIVE_STATUS_LINK_LOST;
    }
    ReadAheadSource* ahead = r->Mode != RTP_RX_STREAM ? nullptr : own ? own.get() : r->Ahead;
    return ReceiveLoop(r, ahead, buffer);
}

int ReceiveThread(void* argument) {
    RtpReceiver* r = static_cast<RtpReceiver*>(argument);
    int32_t status = RunReceiver(r);
    if (r->Mode == RTP_RX_STREAM && r->Tcp != nullptr) {
        r->Tcp->Close();
    } else {
        r->Udp.Close();
    }
    if (r->StatusFn != nullptr && r->Owner != nullptr) r->StatusFn(r->Owner, status);
    return 0;
}

}  // namespace

bool ReadFramedPacket(ByteSource& source, int32_t framing, uint8_t* buffer, size_t capacity,
                      size_t* length) {
    const size_t prefix = framing == LIVE_FRAMING_INTERLEAVED ? 4 : 8;
    uint8_t head[8];
    if (source.RecvExact(head, prefix, kLiveIoTimeoutMs) != int(prefix)) return false;
    *length = prefix == 4 ? ReadBe16(head + 2) : ReadBe32(head + 4);
    if (*length > capacity) return false;
    return *length == 0 || source.RecvExact(buffer, *length, kLiveIoTimeoutMs) == int(*length);
}

bool RtpReceiver_TakeSender(RtpReceiver* r, const plat::Endpoint& from) {
    if (r->PeerAddress == 0) return true;
    const bool camera =
        from.address == r->PeerAddress && (r->PeerPort == 0 || from.port == r->PeerPort);
    if (!camera) {
        if (r->Foreign != nullptr) r->Foreign->fetch_add(1);
        return false;
    }
    r->PeerPort = from.port;
    return true;
}

void RtpReceiver_HandOn(RtpReceiver* r, const uint8_t* packet, size_t length) {
    RtpPacketView view;
    if (!ParseRtpPacket(packet, length, &view)) return;
    LiveClientFrameFn fn = nullptr;
    switch (RtpKindOfPayloadType(view.payloadType)) {
        case kRtpKindVideo:
            fn = r->VideoFn;
            break;
        case kRtpKindAudio:
            fn = r->AudioFn;
            break;
        case kRtpKindData:
            fn = r->DataFn;
            break;
        default:
            return;
    }
    if (fn != nullptr) fn(view.payload, int32_t(view.payloadLength), view.timeStamp, r->Owner);
}

int RtpReceiver_CreateUdp(RtpReceiver** out, int kind, plat::Endpoint local, LiveClientFrameFn fn,
                          void* owner) {
    if (out == nullptr) return LIVE_ERR_NULL_ARG;
    *out = nullptr;
    RtpReceiver* r = new (std::nothrow) RtpReceiver;
    if (r == nullptr) return 1;
    if (kind == 0) r->VideoFn = fn;
    if (kind == 1) r->AudioFn = fn;
    if (kind == 2) r->DataFn = fn;
    r->Owner = owner;
    if (!r->Udp.Open()) {
        delete r;
        return LIVE_ERR_IO;
    }
    // No address reuse: the port must be ours alone, or the camera's
    // datagrams could reach another socket.
    if (!r->Udp.Bind(local)) {
        delete r;
        return 2;
    }
    r->ClientPort = r->Udp.LocalEndpoint().port;
    *out = r;
    return 0;
}

int RtpReceiver_CreateTcp(RtpReceiver** out, plat::TcpSocket* socket, LiveClientFrameFn videoFn,
                          LiveClientFrameFn audioFn, LiveClientFrameFn dataFn, void* owner) {
    if (out == nullptr || socket == nullptr) return LIVE_ERR_NULL_ARG;
    RtpReceiver* r = new (std::nothrow) RtpReceiver;
    *out = r;
    if (r == nullptr) return 1;
    r->Tcp = socket;
    r->VideoFn = videoFn;
    r->AudioFn = audioFn;
    r->DataFn = dataFn;
    r->Owner = owner;
    return 0;
}

int RtpReceiver_Start(RtpReceiver* receiver) {
    if (receiver == nullptr) return LIVE_ERR_NULL_ARG;
    receiver->State = RTP_RX_RUNNING;
    if (ThreadRegistry_Create(kThreadName, &receiver->Thread, nullptr, ReceiveThread, receiver) !=
        0) {
        receiver->State = RTP_RX_STOPPED;
        receiver->Thread = 0;
        return LIVE_ERR_THREAD;
    }
    return 0;
}

int RtpReceiver_SetState(RtpReceiver* receiver, int32_t state) {
    if (receiver == nullptr || state < 0 || state > 3) return LIVE_ERR_NULL_ARG;
    receiver->State = state;
    return 0;
}

int RtpReceiver_Free(RtpReceiver* receiver) {
    if (receiver == nullptr) return LIVE_ERR_NULL_ARG;
    receiver->State = RTP_RX_STOPPED;
    int result = 0;
    if (receiver->Thread != 0) {
        result = ThreadRegistry_Join(receiver->Thread);
        receiver->Thread = 0;
    }
    delete receiver;
    return result;
}

}  // namespace strevo
