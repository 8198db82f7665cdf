// The live client: opens one camera live stream on the "livestream" path,
// checks the camera's reply and media description, and runs the RTP
// receivers; later pauses and resumes single media and stops the stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "live/byte_source.h"
#include "live/live_types.h"
#include "platform/socket.h"
#include "rtp/read_ahead_source.h"

namespace strevo {

struct RtpReceiver;

// A connection to the camera read in pieces, not a byte per receive: the
// reply is cut from memory, and on the play connection what the camera sent
// after it (the stream's first packets) stays here for the receiver.
struct LiveConnectionReader {
    LiveConnectionReader(plat::TcpSocket& connection, size_t capacity)
        : socket(connection), ahead(socket, capacity) {}
    SocketSource socket;
    ReadAheadSource ahead;
};

struct LiveClientSession {
    char Session[32] = {};
    int32_t Channel = 0;
    int32_t Started = 0;
    char Url[256] = {};
    char Host[256] = {};
    uint32_t Port = 0;
    char User[64] = {};
    char Password[64] = {};
    plat::TcpSocket Socket;
    std::unique_ptr<LiveConnectionReader> Reader;  // Socket's, from the connect on
    char Reply[4096] = {};
    char Request[4096] = {};
    void* Owner = nullptr;
    int32_t Transport = LIVE_TRANSPORT_TCP;
    int32_t Framing = LIVE_FRAMING_RTP;
    LiveMediaInfo MediaInfo;
    int32_t Cseq = 0;
    LiveClientFrameFn VideoFn = nullptr;
    LiveClientFrameFn AudioFn = nullptr;
    LiveClientFrameFn DataFn = nullptr;
    LiveClientStatusFn StatusFn = nullptr;
    LiveClientMediaInfoFn MediaInfoFn = nullptr;
    RtpReceiver* MainReceiver = nullptr;
    RtpReceiver* AudioReceiver = nullptr;
    int32_t VideoState = LIVE_MEDIA_NONE;
    int32_t AudioState = LIVE_MEDIA_NONE;
    int32_t DataState = LIVE_MEDIA_NONE;
    // Silence that ends a running stream; kept across resets.
    uint32_t SilenceTimeoutMs = kLiveSilenceTimeoutMs;
    // Receives the last play reply took from the connection.
    uint64_t ReplyReceives = 0;
    // Datagrams of the stream's UDP ports that came from another sender than
    // the camera and were dropped; counted by the receive threads.
    std::atomic<uint32_t> ForeignDatagrams{0};
};

int LiveClient_Create(void* owner, LiveClientSession** out);
int LiveClient_Destroy(LiveClientSession* session);
int LiveClient_SetStatusCallback(LiveClientSession* session, LiveClientStatusFn fn);
// Silence limit of the receivers of the next start (10 s unless set).
int LiveClient_SetSilenceTimeout(LiveClientSession* session, uint32_t milliseconds);
int LiveClient_Start(LiveClientSession* session, const char* url, int32_t mask,
                     LiveClientFrameFn videoFn, LiveClientFrameFn audioFn, LiveClientFrameFn dataFn,
                     LiveClientMediaInfoFn mediaInfoFn, LiveMediaInfo* out);
int LiveClient_Stop(LiveClientSession* session);
int LiveClient_Pause(LiveClientSession* session, int32_t mask);
int LiveClient_Resume(LiveClientSession* session, int32_t mask);

}  // namespace strevo
