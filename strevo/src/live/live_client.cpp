/*
 * Drives one live stream session through start, pause, resume and stop. Start resets the session,
 * parses the URL into it, connects, sends a play request through a LiveConnectionReader and checks
 * the reply, which may change the session's transport. It then marks the asked media playing and
 * starts RTP receivers: over TCP, one stream receiver fed by the same connection and its
 * read-ahead; over UDP, a main and an audio receiver on bound ports. Pause and resume check each
 * medium's state, send their request on a separate connection, update the states and then pause or
 * run the receivers to match. The Cseq counter and the Session word from the play reply are shared
 * by every later request.
 */
#include "live/live_client.h"

#include <cstring>
#include <new>

#include "live/live_protocol.h"
#include "live/udp_ports.h"
#include "log/logger.h"
#include "platform/resolver.h"
#include "rtp/rtp_receiver.h"

namespace strevo {

namespace {

// With the LiveMedia flag values this is 7; Start refuses a mask that has none of these bits.
constexpr int32_t kAllMedia = LIVE_MEDIA_VIDEO | LIVE_MEDIA_AUDIO | LIVE_MEDIA_DATA;

// Status callbacks fire only when both a callback and an owner were set, so a session created with
// a null owner reports nothing.
void Report(LiveClientSession* s, int32_t status) {
    if (s->StatusFn != nullptr && s->Owner != nullptr) s->StatusFn(s->Owner, status);
}

// Rebuilds the session in place with default fields and keeps only the owner, the status callback
// and the silence limit. The socket is closed first, and the old Reader is freed by the
// destructor. The receiver pointers are dropped here, not freed; on the failure path of Start,
// LiveClient_Stop frees them before the reset.
void Reset(LiveClientSession* s) {
    void* owner = s->Owner;
    LiveClientStatusFn statusFn = s->StatusFn;
    uint32_t silence = s->SilenceTimeoutMs;
    s->Socket.Close();
    s->~LiveClientSession();
    new (s) LiveClientSession;
    s->Owner = owner;
    s->StatusFn = statusFn;
    s->SilenceTimeoutMs = silence;
}

// A dotted address stands for itself; a name goes to the name service.
int ConnectTo(const LiveClientSession* s, plat::TcpSocket* socket) {
    uint32_t address = 0;
    // A failure to resolve the URL's host and a failure to connect within kLiveIoTimeoutMs both
    // give LIVE_ERR_CONNECT.
    if (!plat::ResolveHost(s->Host, &address)) return LIVE_ERR_CONNECT;
    if (!socket->Connect(plat::Endpoint{address, uint16_t(s->Port)}, kLiveIoTimeoutMs)) {
        socket->Close();
        return LIVE_ERR_CONNECT;
    }
    return 0;
}

// Sends the built Request on socket and reads the reply through reader, which must read the same
// connection. A send failure gives LIVE_ERR_IO; otherwise the result is ReadLiveReply's code.
int Exchange(LiveClientSession* s, plat::TcpSocket& socket, ByteSource& reader) {
    if (SendLiveText(socket, s->Request, strlen(s->Request)) != 0) return LIVE_ERR_IO;
    return ReadLiveReply(reader, s->Reply, sizeof s->Reply);
}

// The reader of a connection; null when its store cannot be had.
std::unique_ptr<LiveConnectionReader> ReaderOf(plat::TcpSocket& socket, size_t capacity) {
    // A failed allocation of the read-ahead store becomes a null result, so no exception leaves
    // the int-returning calls.
    try {
        return std::make_unique<LiveConnectionReader>(socket, capacity);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Copies the session's framing, status callback and silence limit into a receiver. It also shares
// the session's foreign-datagram counter, so the receive threads count into the session.
void Configure(LiveClientSession* s, RtpReceiver* r, int32_t mode) {
    r->Mode = mode;
    r->Framing = s->Framing;
    r->StatusFn = s->StatusFn;
    r->SilenceTimeoutMs = s->SilenceTimeoutMs;
    // Datagrams count only from the host the stream was asked of.
    r->PeerAddress = s->Socket.PeerEndpoint().address;
    r->Foreign = &s->ForeignDatagrams;
}

// The UDP receivers on the interface the camera's connection runs on.
int BindReceivers(LiveClientSession* s) {
    return BindUdpReceivers(s->Socket.LocalEndpoint().address, s->VideoFn, s->AudioFn, s->Owner,
                            &s->MainReceiver, &s->AudioReceiver);
}

// Over UDP the receivers exist before the request, bound to the ports it
// advertises; the reply may still turn the stream over to the connection.
int StartReceivers(LiveClientSession* s) {
    // When the reply names TCP, any UDP receivers bound for a UDP request are freed, and one
    // receiver is built on the session socket to carry every medium.
    if (s->Transport == LIVE_TRANSPORT_TCP) {
        if (s->MainReceiver) RtpReceiver_Free(s->MainReceiver);
        if (s->AudioReceiver) RtpReceiver_Free(s->AudioReceiver);
        s->MainReceiver = s->AudioReceiver = nullptr;
        if (RtpReceiver_CreateTcp(&s->MainReceiver, &s->Socket, s->VideoFn, s->AudioFn, s->DataFn,
                                  s->Owner) != 0) {
            return LIVE_ERR_IO;
        }
        Configure(s, s->MainReceiver, RTP_RX_STREAM);
        // Packets that arrived in the same receives as the reply sit in the reader's store; the
        // receiver reads those first.
        s->MainReceiver->Ahead = &s->Reader->ahead;
        return RtpReceiver_Start(s->MainReceiver);
    }
    // A camera may answer a TCP request with UDP: the receivers are bound
    // now, on the ports the next UDP stream would advertise.
    if (s->MainReceiver == nullptr || s->AudioReceiver == nullptr) {
        if (s->MainReceiver) RtpReceiver_Free(s->MainReceiver);
        if (s->AudioReceiver) RtpReceiver_Free(s->AudioReceiver);
        s->MainReceiver = s->AudioReceiver = nullptr;
        if (BindReceivers(s) != 0) return LIVE_ERR_TRANSPORT;
    }
    // Audio is started before the main receiver. Either failure returns its code, and Start's
    // failure path then frees both receivers.
    Configure(s, s->AudioReceiver, RTP_RX_DATAGRAM);
    Configure(s, s->MainReceiver, RTP_RX_DATAGRAM);
    if (int r = RtpReceiver_Start(s->AudioReceiver)) return r;
    if (int r = RtpReceiver_Start(s->MainReceiver)) return r;
    // The port base moves on only after both receivers run, and it is taken from the main
    // receiver's port.
    AdvanceUdpClientPortBase(s->MainReceiver->ClientPort);
    return 0;
}

// Sets the state of each medium whose bit is in mask. Example: mask 5 changes video and data and
// leaves audio as it was.
void MarkMedia(LiveClientSession* s, int32_t mask, int32_t state) {
    if (mask & LIVE_MEDIA_VIDEO) s->VideoState = state;
    if (mask & LIVE_MEDIA_AUDIO) s->AudioState = state;
    if (mask & LIVE_MEDIA_DATA) s->DataState = state;
}

int OpenStream(LiveClientSession* s, int32_t mask) {
    LiveUrl url;
    if (strlen(s->Url) > sizeof s->Url - 1) return LIVE_ERR_URL;
    if (int r = ParseLiveUrl(s->Url, &url)) return r;
    // Host, User and Password have the same sizes in LiveUrl and in the session, so copying the
    // whole arrays keeps each one NUL-terminated.
    memcpy(s->Host, url.Host, sizeof s->Host);
    s->Port = url.Port;
    s->Channel = url.Channel;
    s->Transport = url.Transport;
    memcpy(s->User, url.User, sizeof s->User);
    memcpy(s->Password, url.Password, sizeof s->Password);
    if (int r = ConnectTo(s, &s->Socket)) return r;
    // Over TCP the stream follows the reply on this connection: its store is
    // the one the receiver reads the stream with. Over UDP it holds a reply.
    const bool tcp = s->Transport == LIVE_TRANSPORT_TCP;
    // The capacity follows the transport the URL asked for, chosen before the reply can change it.
    s->Reader = ReaderOf(s->Socket, tcp ? kReadAheadBytes : sizeof s->Reply);
    if (s->Reader == nullptr) return LIVE_ERR_NO_MEMORY;
    uint16_t clientPort = 0;
    if (s->Transport == LIVE_TRANSPORT_UDP) {
        // A UDP request must advertise its ports, so the receivers are bound before the request is
        // built.
        if (int r = BindReceivers(s)) return r;
        clientPort = s->MainReceiver->ClientPort;
    }
    if (!BuildLiveRequest(s, LiveAction::kPlay, mask, clientPort)) return LIVE_ERR_IO;
    const int exchanged = Exchange(s, s->Socket, s->Reader->ahead);
    // The count is recorded before the exchange result is checked.
    s->ReplyReceives = s->Reader->ahead.Receives();
    if (exchanged != 0) return exchanged;
    if (int r = CheckLiveReply(s, LiveAction::kPlay)) return r;
    // A non-zero return from the media-info callback aborts the start with that code. By then the
    // reply has been accepted, but no receiver has been started.
    if (s->MediaInfoFn != nullptr) {
        if (int r = s->MediaInfoFn(s->MediaInfo, s->Owner)) return r;
    }
    // States are marked playing before the receivers start; if a receiver fails, Start's failure
    // path resets them.
    MarkMedia(s, mask, LIVE_MEDIA_PLAYING);
    return StartReceivers(s);
}

bool Playing(int32_t state) {
    return state == LIVE_MEDIA_PLAYING;
}

// Pause and replay each run on a fresh connection of their own.
int SendOnNewConnection(LiveClientSession* s, LiveAction action, int32_t mask) {
    // The stream's own connection is left untouched. Any exchange failure is reported as
    // LIVE_ERR_IO, and the reply is checked after the socket is closed, since it sits in s->Reply.
    plat::TcpSocket socket;
    if (int r = ConnectTo(s, &socket)) return r;
    if (!BuildLiveRequest(s, action, mask, 0)) return LIVE_ERR_IO;
    std::unique_ptr<LiveConnectionReader> reader = ReaderOf(socket, sizeof s->Reply);
    if (reader == nullptr) return LIVE_ERR_NO_MEMORY;
    int r = Exchange(s, socket, reader->ahead);
    socket.Close();
    if (r != 0) return LIVE_ERR_IO;
    return CheckLiveReply(s, action);
}

int ApplyReceiverStates(LiveClientSession* s) {
    // Over TCP one receiver carries all media, so it runs while any medium plays. Over UDP the
    // main receiver carries video and data, and the audio receiver follows AudioState alone.
    // Example: over UDP with video paused and audio playing, the main receiver is paused and the
    // audio receiver runs.
    const bool mainPlays =
        s->Transport == LIVE_TRANSPORT_TCP
            ? Playing(s->VideoState) || Playing(s->AudioState) || Playing(s->DataState)
            : Playing(s->VideoState) || Playing(s->DataState);
    if (s->Transport != LIVE_TRANSPORT_TCP && s->Transport != LIVE_TRANSPORT_UDP) {
        return LIVE_ERR_TRANSPORT_MODE;
    }
    if (s->MainReceiver) {
        RtpReceiver_SetState(s->MainReceiver, mainPlays ? RTP_RX_RUNNING : RTP_RX_PAUSED);
    }
    if (s->Transport == LIVE_TRANSPORT_UDP && s->AudioReceiver) {
        RtpReceiver_SetState(s->AudioReceiver,
                             Playing(s->AudioState) ? RTP_RX_RUNNING : RTP_RX_PAUSED);
    }
    return 0;
}

// Checks the media in the order video, audio, data and returns the code of the first asked medium
// that is not in the wanted state. A medium never started (NONE) fails both pause and resume.
int CheckMediaStates(const LiveClientSession* s, int32_t mask, int32_t wanted, const int codes[3]) {
    if ((mask & LIVE_MEDIA_VIDEO) && s->VideoState != wanted) return codes[0];
    if ((mask & LIVE_MEDIA_AUDIO) && s->AudioState != wanted) return codes[1];
    if ((mask & LIVE_MEDIA_DATA) && s->DataState != wanted) return codes[2];
    return 0;
}

}  // namespace

int LiveClient_Create(void* owner, LiveClientSession** out) {
    if (out == nullptr) return LIVE_ERR_NULL_ARG;
    // The logger is started by every create and stopped by destroy, or here when the allocation
    // fails.
    LiveLog_Start(kLogDebug, 512, kLogToFile, "c:\\qxipcam_live_client.log", 2048);
    LiveClientSession* s = new (std::nothrow) LiveClientSession;
    *out = s;
    // On a failed allocation *out receives null.
    if (s == nullptr) {
        LiveLog_Stop();
        return LIVE_ERR_NO_MEMORY;
    }
    s->Owner = owner;
    return 0;
}

int LiveClient_Destroy(LiveClientSession* session) {
    if (session == nullptr) return LIVE_ERR_NULL_ARG;
    // The stream is stopped first, so the receivers are freed before the session memory.
    LiveClient_Stop(session);
    delete session;
    LiveLog_Stop();
    return 0;
}

int LiveClient_SetStatusCallback(LiveClientSession* session, LiveClientStatusFn fn) {
    // Returns -1, not a LiveError code, for a null session or a null callback.
    if (session == nullptr || fn == nullptr) return -1;
    session->StatusFn = fn;
    return 0;
}

int LiveClient_SetSilenceTimeout(LiveClientSession* session, uint32_t milliseconds) {
    // Zero is refused, with the null-argument code.
    if (session == nullptr || milliseconds == 0) return LIVE_ERR_NULL_ARG;
    session->SilenceTimeoutMs = milliseconds;
    return 0;
}

int LiveClient_Start(LiveClientSession* s, const char* url, int32_t mask, LiveClientFrameFn videoFn,
                     LiveClientFrameFn audioFn, LiveClientFrameFn dataFn,
                     LiveClientMediaInfoFn mediaInfoFn, LiveMediaInfo* out) {
    // At least one media bit is required; for example, a mask of 0 or 8 is refused.
    if (s == nullptr || url == nullptr || out == nullptr || (mask & kAllMedia) == 0) {
        return LIVE_ERR_NULL_ARG;
    }
    if (s->Started) return LIVE_ERR_STARTED;
    // The reset comes before the started flag is set. A LIVE_ERR_NOT_HTTP return below therefore
    // leaves a reset session that is not started and needs no stop.
    Reset(s);
    strncpy(s->Url, url, sizeof s->Url - 1);
    s->VideoFn = videoFn;
    s->AudioFn = audioFn;
    s->DataFn = dataFn;
    s->MediaInfoFn = mediaInfoFn;
    if (strstr(url, "http://") == nullptr) return LIVE_ERR_NOT_HTTP;
    Report(s, LIVE_STATUS_STARTING);
    s->Started = 1;
    s->Cseq = 1;
    // A URL beyond the field is refused rather than cut.
    int result = strlen(url) > sizeof s->Url - 1 ? LIVE_ERR_URL : OpenStream(s, mask);
    // On any failure the receivers and the socket are stopped, the session is reset and FAILED is
    // reported; the out record is not written.
    if (result != 0) {
        LiveClient_Stop(s);
        Reset(s);
        Report(s, LIVE_STATUS_FAILED);
        return result;
    }
    Report(s, LIVE_STATUS_STARTED);
    *out = s->MediaInfo;
    return 0;
}

int LiveClient_Stop(LiveClientSession* s) {
    if (s == nullptr) return LIVE_ERR_NULL_ARG;
    // Stopping a session that is not started succeeds and does nothing.
    if (!s->Started) return 0;
    if (s->MainReceiver) RtpReceiver_Free(s->MainReceiver);
    if (s->AudioReceiver) RtpReceiver_Free(s->AudioReceiver);
    s->MainReceiver = s->AudioReceiver = nullptr;
    s->Socket.Close();  // a receiver that ended may have closed it already
    s->Started = 0;
    return 0;
}

int LiveClient_Pause(LiveClientSession* s, int32_t mask) {
    static const int kCodes[3] = {LIVE_ERR_VIDEO_NOT_PLAYING, LIVE_ERR_AUDIO_NOT_PLAYING,
                                  LIVE_ERR_DATA_NOT_PLAYING};
    if (s == nullptr) return LIVE_ERR_NULL_ARG;
    // The state check and the camera request come first; the local states change only after the
    // camera has accepted the pause.
    if (int r = CheckMediaStates(s, mask, LIVE_MEDIA_PLAYING, kCodes)) return r;
    if (int r = SendOnNewConnection(s, LiveAction::kPause, mask)) return r;
    MarkMedia(s, mask, LIVE_MEDIA_PAUSED);
    return ApplyReceiverStates(s);
}

int LiveClient_Resume(LiveClientSession* s, int32_t mask) {
    static const int kCodes[3] = {LIVE_ERR_VIDEO_NOT_PAUSED, LIVE_ERR_AUDIO_NOT_PAUSED,
                                  LIVE_ERR_DATA_NOT_PAUSED};
    if (s == nullptr) return LIVE_ERR_NULL_ARG;
    // As with pause, the states become playing only after the camera has accepted the replay
    // request.
    if (int r = CheckMediaStates(s, mask, LIVE_MEDIA_PAUSED, kCodes)) return r;
    if (int r = SendOnNewConnection(s, LiveAction::kReplay, mask)) return r;
    MarkMedia(s, mask, LIVE_MEDIA_PLAYING);
    return ApplyReceiverStates(s);
}

}  // namespace strevo
