// Receives the RTP packets of one live stream on a registered thread and
// hands each one on at once: over TCP behind the "$" prefix or the camera's
// private 8-byte header, over UDP one packet per datagram.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "live/byte_source.h"
#include "live/live_types.h"
#include "platform/socket.h"
#include "rtp/read_ahead_source.h"
#include "threads/thread_registry.h"

namespace strevo {

enum RtpReceiverState : int32_t { RTP_RX_STOPPED = 0, RTP_RX_PAUSED = 1, RTP_RX_RUNNING = 2 };
enum RtpReceiverMode : int32_t { RTP_RX_DATAGRAM = 0, RTP_RX_STREAM = 1 };

// Room for the largest packet a camera sends.
constexpr size_t kRtpPacketBufferSize = 3110520;

struct RtpReceiver {
    ThreadHandle Thread = 0;
    uint16_t ClientPort = 0;
    plat::UdpSocket Udp;             // datagram mode: owned
    plat::TcpSocket* Tcp = nullptr;  // stream mode: the live client's connection
    // Stream mode: the reader the live client read the reply with, holding
    // the stream's first bytes; null: the receiver reads Tcp with its own.
    ReadAheadSource* Ahead = nullptr;
    LiveClientFrameFn VideoFn = nullptr;
    LiveClientFrameFn AudioFn = nullptr;
    LiveClientFrameFn DataFn = nullptr;
    LiveClientStatusFn StatusFn = nullptr;
    std::atomic<int32_t> State{RTP_RX_STOPPED};
    int32_t Mode = RTP_RX_DATAGRAM;
    int32_t Framing = LIVE_FRAMING_RTP;
    void* Owner = nullptr;
    uint32_t SilenceTimeoutMs = kLiveSilenceTimeoutMs;
    // Datagram mode: only the camera speaks for the camera. Its address (the
    // one its connection answered from) is set before the start; its source
    // port is the one of the first datagram from that address. Datagrams of
    // any other sender are dropped and counted in *Foreign (when set, which
    // outlives the receiver). No address: every sender is taken.
    uint32_t PeerAddress = 0;
    uint16_t PeerPort = 0;  // the receive thread's alone once started
    std::atomic<uint32_t>* Foreign = nullptr;
};

// kind 0 video, 1 audio, 2 data; bound to local.address (0: any) at
// local.port (0: any free port, see ClientPort).
// 0; 1 no memory; LIVE_ERR_IO no socket; 2 bind failed. Nothing is kept on
// failure.
int RtpReceiver_CreateUdp(RtpReceiver** out, int kind, plat::Endpoint local, LiveClientFrameFn fn,
                          void* owner);
// Whether a datagram from the sender is the camera's (learning the camera's
// port from its first one); counts it in *Foreign when it is not.
bool RtpReceiver_TakeSender(RtpReceiver* receiver, const plat::Endpoint& from);
int RtpReceiver_CreateTcp(RtpReceiver** out, plat::TcpSocket* socket, LiveClientFrameFn videoFn,
                          LiveClientFrameFn audioFn, LiveClientFrameFn dataFn, void* owner);
int RtpReceiver_Start(RtpReceiver* receiver);
int RtpReceiver_SetState(RtpReceiver* receiver, int32_t state);
// One packet of a TCP stream behind its framing prefix (the "$" prefix of
// LIVE_FRAMING_INTERLEAVED, else the camera's private 8-byte header) into
// buffer, its length in *length: false when the stream cannot be followed any
// more (closed, failed, or a length beyond capacity).
bool ReadFramedPacket(ByteSource& source, int32_t framing, uint8_t* buffer, size_t capacity,
                      size_t* length);
// Hands one received packet to the callback of its medium; a packet that does
// not parse, or of no known medium, is dropped.
void RtpReceiver_HandOn(RtpReceiver* receiver, const uint8_t* packet, size_t length);
// Stops the thread, waits for it, frees the record. Never from the receive
// thread or one of its callbacks.
int RtpReceiver_Free(RtpReceiver* receiver);

}  // namespace strevo
