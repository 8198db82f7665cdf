/*
 * Simulates a camera on a loopback address: an accept thread takes TCP connections and starts one
 * worker thread per connection, and each worker reads a single request and routes it to the CGI
 * service, the talk service or the stream handlers. A play request opens a session in the streams
 * map and runs Stream, which sends RTP packets of video, audio and data until the peer goes, a
 * fault ends it, or running turns false. The packets go either over the same TCP connection or
 * over UDP to the client's ports. Records, counters and sessions live in Impl under lock, and each
 * change notifies `changed`, which the public Wait methods block on. Start must succeed before
 * anything runs; Stop joins the accept thread first, then shuts down and joins every worker, and
 * Restart asks the accept thread to close the listener and reopen it after a delay.
 */
#include "camsim/camera_sim.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <list>
#include <map>
#include <mutex>

#include "annexb_source.h"
#include "cgi_service.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "reply_text.h"
#include "request_text.h"
#include "rtp_writer.h"
#include "talk_service.h"

namespace camsim {

namespace {

const std::vector<uint8_t> kMotionText = {'m', '-', '1', '0', '-', '2', '0', '-',
                                          '3', '0', '-', '4', '0', '|', 0};

// Receive timeout for a request's bytes, and the bound on how long Restart waits for the accept
// thread.
constexpr uint32_t kIoWaitMs = 5000;
// Accept timeout per turn of the accept loop and the sleep per turn of a silent stream; while not
// listening, the loop sleeps a fifth of it (10 ms).
constexpr uint32_t kSliceMs = 50;
// Cap on a request's header, and separately on its declared body length.
constexpr size_t kMaxRequest = 16384;
// Cap per kind on recorded packets and talk frames; packets past it are still sent, only not
// recorded.
constexpr size_t kSentKept = 20000;

// Per-session switches that Stream reads every turn while PauseOrReplay, on another connection's
// thread, sets them; the shared_ptr keeps them alive after Play erases the map entry.
struct MediaFlags {
    std::atomic<bool> video{false};
    std::atomic<bool> audio{false};
    std::atomic<bool> data{false};
};

// done is set by the worker after Serve returns, which is what ReapConnections looks for before
// joining.
struct Connection {
    plat::TcpSocket socket;
    plat::Thread thread;
    std::atomic<bool> done{false};
};

// The top byte of the parsed value must be 127, so any 127.x.y.z text passes and any other address
// fails.
bool LoopbackAddress(const std::string& text, uint32_t* address) {
    return plat::ParseIpv4(text.c_str(), address) && (*address >> 24) == 127;
}

int SendText(plat::TcpSocket& socket, const std::string& text) {
    return socket.SendAll(text.data(), text.size());
}

// The peer closed when the connection reads as readable with nothing to read
// (the client never writes on a stream connection after its request).
bool PeerGone(plat::TcpSocket& socket) {
    // A zero wait only polls: nothing pending means the peer is taken to be there.
    if (socket.WaitReadable(0) == 0) return false;
    char byte = 0;
    // Both an orderly close (0) and an error (negative) count as gone; a byte that does arrive is
    // consumed and dropped.
    return socket.Recv(&byte, 1, 0) <= 0;
}

// A fixed four-byte prefix, then 320 bytes counting up from count and wrapping past 255 (count 3
// gives 3, 4, 5, ...), so consecutive packets differ.
std::vector<uint8_t> AudioPayload(uint32_t count) {
    std::vector<uint8_t> payload = {0x00, 0x01, 160, 0x00};
    for (int i = 0; i < 320; ++i) payload.push_back(uint8_t(count + i));
    return payload;
}

}  // namespace

// State shared by the accept thread, every worker and the public methods; fields below lock are
// guarded by it, atomics are read and written without it.
struct CameraSim::Impl {
    Options options;
    AnnexBSource video;  // loaded once; every stream reads a copy of its own
    // Filled by Start from options.address; reused by KeepListening when it listens again.
    uint32_t address = 0;
    plat::TcpListener listener;  // only the accept thread touches it while running
    // The port actually bound, read back after listening so that a configured port 0 becomes a
    // real one that reopening keeps.
    uint16_t port = 0;
    std::atomic<bool> running{false};
    plat::Thread acceptThread;
    // Faults on request.
    std::atomic<bool> silentNow{false};
    // Number of upcoming play replies to send malformed; Play claims one at a time.
    std::atomic<int> malformedReplies{0};
    // Bumped by InjectBadPacket; each stream sends one bad packet whenever it sees the value
    // differ from its snapshot, so several bumps between two turns give one packet.
    std::atomic<int> badPackets{0};
    // Counts distinct video timestamps across all streams.
    std::atomic<uint64_t> framesSent{0};
    // Data packets sent once by every stream that runs when they are given
    // (guarded by lock; the count is read without it).
    std::vector<std::vector<uint8_t>> queuedData;
    std::atomic<size_t> queuedDataCount{0};
    // Counted for every receive call ReadRequest makes, whether or not it gets bytes.
    std::atomic<uint64_t> requestReceives{0};

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::list<std::unique_ptr<Connection>> connections;
    std::vector<std::string> requests;
    // Indexed by kind as Stream records: 0 video, 1 audio, 2 data.
    std::vector<SentPacket> sent[3];
    std::vector<std::vector<uint8_t>> talkPackets;
    // Session id to flags; an entry lives only while its Play call runs.
    std::map<std::string, std::shared_ptr<MediaFlags>> streams;
    int nextSession = 1;
    // Counts only plays that go on to stream media.
    int streamsStarted = 0;
    int accepted = 0;
    bool listening = false;
    // Set by Restart and cleared by KeepListening once it has closed the listener; Restart waits
    // for the clear.
    bool downRequested = false;
    // Monotonic time before which KeepListening does not listen again.
    uint64_t reopenAtMs = 0;

    void AcceptLoop();
    bool KeepListening();
    void ShutdownConnections();
    void ReapConnections();
    void Serve(Connection* connection);
    bool ReadRequest(plat::TcpSocket& socket, std::string* text);
    void Play(plat::TcpSocket& socket, const StreamRequest& request);
    void PauseOrReplay(plat::TcpSocket& socket, const StreamRequest& request);
    // lead: bytes that go out with the stream's first packets (the reply).
    void Stream(plat::TcpSocket& socket, const StreamRequest& request, MediaFlags& flags,
                const std::string& lead);
    void Record(int kind, uint32_t timeStamp, const std::vector<uint8_t>& payload);
    bool NextQueuedData(size_t* next, std::vector<uint8_t>* payload);
    void NoteRequest(const std::string& text);
    void Talk(plat::TcpSocket& socket);
};

// ---- connections ----

void CameraSim::Impl::AcceptLoop() {
    // Each turn first joins ended workers, then either waits out a restart or accepts.
    while (running) {
        ReapConnections();
        if (!KeepListening()) {
            plat::SleepMs(kSliceMs / 5);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        // Accept waits at most one slice so running and restart requests are rechecked; on timeout
        // the unused Connection is discarded.
        if (!listener.Accept(&connection->socket, kSliceMs)) continue;
        Connection* raw = connection.get();
        // The connection is in the list, under the lock, before its thread starts, so Stop's swap
        // and ShutdownConnections always see it; raw stays valid until the entry is reaped or
        // swapped out and joined.
        std::lock_guard<std::mutex> guard(lock);
        ++accepted;
        connections.push_back(std::move(connection));
        raw->thread.Start([this, raw] {
            Serve(raw);
            // Set only after Serve has fully returned, so reaping never joins a worker still using
            // the socket.
            raw->done = true;
        });
    }
}

// Closes the listener when a restart asks, and listens again once the
// restart's time is up; true while listening. Connections are dropped here,
// after the close, so that none accepted before it outlives the restart.
bool CameraSim::Impl::KeepListening() {
    std::unique_lock<std::mutex> guard(lock);
    if (downRequested) {
        downRequested = false;
        listening = false;
        listener.Close();
        // Shutting down wakes workers blocked in a receive or send; their threads are joined later
        // by reaping.
        for (auto& c : connections) c->socket.Shutdown();
        guard.unlock();
        changed.notify_all();
        return false;
    }
    if (listening) return true;
    // Until the restart's time is up the listener stays closed and the loop keeps sleeping.
    if (plat::MonotonicMs() < reopenAtMs) return false;
    guard.unlock();
    // A port the old connections still hold may refuse for a moment: the
    // next turn tries again.
    const bool ok = listener.Listen(plat::Endpoint{address, port});
    // A failed listen leaves listening false, so the next turn tries again.
    guard.lock();
    listening = ok;
    guard.unlock();
    changed.notify_all();
    return ok;
}

// Only shuts sockets down; threads end on their own and are joined by the accept loop's reaping.
void CameraSim::Impl::ShutdownConnections() {
    std::lock_guard<std::mutex> guard(lock);
    for (auto& c : connections) c->socket.Shutdown();
}

// Joins the workers that have ended, so that a long run keeps no thread or
// socket of a finished connection.
void CameraSim::Impl::ReapConnections() {
    std::list<std::unique_ptr<Connection>> ended;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = connections.begin(); it != connections.end();) {
            auto next = std::next(it);
            // next is taken before the splice because splicing moves the node out of connections.
            if ((*it)->done) ended.splice(ended.end(), connections, it);
            it = next;
        }
    }
    // Joined outside the lock; the Connections in ended are destroyed on return, closing their
    // sockets.
    for (auto& c : ended) c->thread.Join();
}

// A request is taken in as it arrives, a piece a receive, not byte by
// byte: where each receive is a round trip to another process (Wine's
// server, shared with the client in the same program), a request read a
// byte at a time takes hundreds of them, and under load the answer comes
// after the client has stopped waiting for it. A client sends nothing more
// before the answer; bytes past the request would be its fault, and are
// left out of it.
bool CameraSim::Impl::ReadRequest(plat::TcpSocket& socket, std::string* text) {
    char piece[2048];
    size_t end = std::string::npos;
    // find rescans the whole text after each piece, so a terminator split across two receives is
    // still found.
    while ((end = text->find("\r\n\r\n")) == std::string::npos) {
        // A header that has not ended within kMaxRequest bytes fails; room keeps text from ever
        // growing past it.
        if (text->size() >= kMaxRequest) return false;
        const size_t room = std::min(sizeof piece, kMaxRequest - text->size());
        const int got = socket.Recv(piece, room, kIoWaitMs);
        ++requestReceives;
        // Timeout, close and error all fail the request, and the caller then only shuts the
        // socket.
        if (got <= 0) return false;
        text->append(piece, size_t(got));
    }
    const size_t header = end + 4;
    // Looked for only inside the header, with this exact spelling and case; 15 is the length of
    // "Content-Length:".
    const size_t field = text->substr(0, header).find("Content-Length:");
    // atoi gives 0 for a missing number; a negative one becomes a huge size_t and fails the check
    // below.
    const size_t length = field == std::string::npos ? 0 : size_t(atoi(text->c_str() + field + 15));
    if (length > kMaxRequest) return false;
    const size_t have = text->size() - header;
    // For example, a 100-byte header with Content-Length 10 and 25 bytes after it is cut to 110
    // bytes.
    if (have > length) {
        text->resize(header + length);
    } else if (have < length) {
        // With 4 body bytes in hand and a length of 10, exactly 6 more are read in one RecvExact.
        std::string rest(length - have, '\0');
        ++requestReceives;
        if (socket.RecvExact(&rest[0], rest.size(), kIoWaitMs) != int(rest.size())) return false;
        *text += rest;
    }
    return true;
}

// One request per connection: whatever route it takes, the socket is shut down afterwards and the
// thread ends.
void CameraSim::Impl::Serve(Connection* connection) {
    plat::TcpSocket& socket = connection->socket;
    std::string text;
    if (ReadRequest(socket, &text)) {
        NoteRequest(text);
        // CGI is tried first, then a talk invite, then a stream request.
        if (IsCgiRequest(text)) {
            ServeCgi(socket, text, options, running);
            socket.Shutdown();
            return;
        }
        if (IsTalkInvite(text)) {
            Talk(socket);
            socket.Shutdown();
            return;
        }
        StreamRequest request = ParseStreamRequest(text);
        if (!request.valid) {
            SendText(socket, ShortReply(400, request, ""));
        } else if (request.action == "play") {
            Play(socket, request);
        } else {
            PauseOrReplay(socket, request);
        }
    }
    socket.Shutdown();
}

void CameraSim::Impl::NoteRequest(const std::string& text) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (options.keepRecords) requests.push_back(text);
    }
    changed.notify_all();
}

void CameraSim::Impl::Talk(plat::TcpSocket& socket) {
    TalkSinks sinks;
    // Talk requests go into the same record as stream and CGI requests.
    sinks.request = [this](const std::string& text) { NoteRequest(text); };
    sinks.packet = [this](const std::vector<uint8_t>& frame) {
        {
            std::lock_guard<std::mutex> guard(lock);
            // Talk frames are capped at kSentKept like sent packets.
            if (options.keepRecords && talkPackets.size() < kSentKept) {
                talkPackets.push_back(frame);
            }
        }
        changed.notify_all();
    };
    ServeTalk(socket, options, running, sinks);
}

void CameraSim::Impl::Play(plat::TcpSocket& socket, const StreamRequest& request) {
    // A configured raw reply overrides everything: it is sent as is, with no session and no
    // stream.
    if (!options.rawReply.empty()) {
        SendText(socket, options.rawReply);
        return;
    }
    // The loop claims one malformed reply: a failed exchange reloads malformed and retries while
    // it is positive. With a count of 1 and two plays, one takes it to 0 and the other reloads 0
    // and plays normally.
    int malformed = malformedReplies.load();
    while (malformed > 0 && !malformedReplies.compare_exchange_weak(malformed, malformed - 1)) {
    }
    if (malformed > 0) {
        SendText(socket, MalformedPlayReply(request));
        return;
    }
    // A transport the camera is set not to offer gets 461 and no session.
    if ((options.transport == Transport::kTcpOnly && request.udp) ||
        (options.transport == Transport::kUdpOnly && !request.udp)) {
        SendText(socket, ShortReply(461, request, ""));
        return;
    }
    char id[16];
    auto flags = std::make_shared<MediaFlags>();
    {
        std::lock_guard<std::mutex> guard(lock);
        // Ids run 5A3F0001, 5A3F0002, ...; past 9999 the number simply grows wider, still inside
        // the 16 bytes.
        snprintf(id, sizeof id, "5A3F%04d", nextSession++);
        streams[id] = flags;
    }
    // A non-200 status or a reply-size fault sends the reply only, with no stream and no count.
    const bool withMedia = options.status == 200 && options.fault != Fault::kOversizeReply &&
                           options.fault != Fault::kHugeContentLength;
    flags->video = request.video;
    flags->audio = request.audio;
    flags->data = request.data;
    // Counted before the reply goes out: a client that has the reply finds
    // its stream counted.
    if (withMedia) {
        std::lock_guard<std::mutex> guard(lock);
        ++streamsStarted;
    }
    changed.notify_all();
    const std::string reply = PlayReply(options, request, id);
    // Over TCP the reply can go in one send with the first packetsWithReply packets; over UDP the
    // reply always goes alone.
    if (withMedia && options.packetsWithReply > 0 && !request.udp) {
        Stream(socket, request, *flags, reply);
    } else if (SendText(socket, reply) >= 0 && withMedia) {
        Stream(socket, request, *flags, "");
    }
    // A session ends with its stream; kept, every play would grow the map.
    {
        std::lock_guard<std::mutex> guard(lock);
        streams.erase(id);
    }
    changed.notify_all();
}

void CameraSim::Impl::PauseOrReplay(plat::TcpSocket& socket, const StreamRequest& request) {
    std::shared_ptr<MediaFlags> flags;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = streams.find(request.session);
        if (it != streams.end()) flags = it->second;
    }
    // An unknown session or an action other than pause or replay gets 404 naming the session.
    if (flags == nullptr || (request.action != "pause" && request.action != "replay")) {
        SendText(socket, ShortReply(404, request, request.session));
        return;
    }
    // Only the media named in the request change; pause clears them, replay sets them, others keep
    // their state.
    const bool on = request.action == "replay";
    if (request.video) flags->video = on;
    if (request.audio) flags->audio = on;
    if (request.data) flags->data = on;
    SendText(socket, ShortReply(200, request, request.session));
}

void CameraSim::Impl::Record(int kind, uint32_t timeStamp, const std::vector<uint8_t>& payload) {
    {
        std::lock_guard<std::mutex> guard(lock);
        // Callers pass kind 0, 1 or 2 only.
        if (options.keepRecords && sent[kind].size() < kSentKept) {
            sent[kind].push_back({kind, timeStamp, payload});
        }
    }
    changed.notify_all();
}

// next is the stream's own cursor; the count is checked without the lock, and since queuedData
// only grows and its count is published after the push, the index is always valid under the lock.
bool CameraSim::Impl::NextQueuedData(size_t* next, std::vector<uint8_t>* payload) {
    if (*next >= queuedDataCount.load()) return false;
    std::lock_guard<std::mutex> guard(lock);
    *payload = queuedData[(*next)++];
    return true;
}

// ---- the media stream ----

namespace {

// Sends one stream's packets: RTP over UDP to the client's ports, or framed over the TCP
// connection, where it can hold packets to go out in one send.
class PacketSender {
public:
    PacketSender(const Options& options, plat::TcpSocket& socket, const StreamRequest& request)
        : options_(options), socket_(socket), request_(request) {
        if (request.udp) {
            // A camera's media come from its own address, the one its
            // connection answered on, as a client checks.
            udp_.Open();
            // Port 0 takes a free port on the connection's local address.
            udp_.Bind(plat::Endpoint{socket.LocalEndpoint().address, 0});
            peer_ = socket.PeerEndpoint();
        }
    }

    // False when the peer can no longer be reached.
    bool Send(int kind, int payloadType, uint32_t timeStamp, const std::vector<uint8_t>& payload) {
        RtpFields fields;
        fields.payloadType = payloadType;
        // Each kind keeps its own sequence, wrapping at 65535.
        fields.sequence = sequence_[kind]++;
        fields.timeStamp = timeStamp;
        fields.extras = options_.rtpExtras;
        return SendPacket(kind, MakeRtpPacket(fields, payload.data(), payload.size()));
    }

    bool SendPacket(int kind, const std::vector<uint8_t>& packet) {
        if (request_.udp) {
            // Video and data go to clientPort, audio to clientPort + 2.
            uint16_t port = uint16_t(request_.clientPort + (kind == 1 ? 2 : 0));
            return udp_.SendTo(packet.data(), packet.size(), plat::Endpoint{peer_.address, port}) >=
                   0;
        }
        uint32_t length = uint32_t(packet.size());
        std::vector<uint8_t> wire = options_.framing == Framing::kPrivate
                                        ? PrivatePrefix(length)
                                        : DollarPrefix(uint8_t(kind * 2), length);
        wire.insert(wire.end(), packet.begin(), packet.end());
        // While leading, packets join the reply; on the last lead packet they are sent at once
        // unless a paced stream is holding, in which case the picture's end sends them. With
        // packetsWithReply 3, the reply and three packets leave in one send.
        if (holding_ || leadPackets_ > 0) {
            held_.insert(held_.end(), wire.begin(), wire.end());
            if (leadPackets_ > 0 && --leadPackets_ == 0 && !holding_) return Flush();
            return true;
        }
        // A partial send counts as failure, which ends the stream.
        return socket_.SendAll(wire.data(), wire.size()) == int(wire.size());
    }

    // A paced camera hands each picture's packets to the connection in one
    // send, as a camera's network stack sends a picture's burst: a send per
    // packet would make the camera's side of a capacity run (in the same
    // process as the channels it feeds) cost more than the channel's
    // receiving.
    void HoldPackets() { holding_ = true; }
    // TCP: text goes out in one send with the next `packets` packets.
    void Lead(const std::string& text, int packets) {
        held_.assign(text.begin(), text.end());
        leadPackets_ = packets;
    }
    // True while anything is buffered; Stream skips its peer check then, so held bytes are flushed
    // before it looks.
    bool Holding() const { return !held_.empty(); }
    bool Flush() {
        if (held_.empty()) return true;
        const bool ok = socket_.SendAll(held_.data(), held_.size()) == int(held_.size());
        held_.clear();
        return ok;
    }

    // The malformed pieces of the length and header faults.
    bool SendFault(Fault fault) {
        std::vector<uint8_t> wire;
        switch (fault) {
            case Fault::kShortLength:
                // Faults meant for the other transport send nothing and return true, so the stream
                // carries on.
                if (request_.udp) return true;
                wire =
                    options_.framing == Framing::kPrivate ? PrivatePrefix(8) : DollarPrefix(0, 8);
                wire.insert(wire.end(), {0x80, 96, 0, 0, 0, 0, 0, 0});
                return socket_.SendAll(wire.data(), wire.size()) == int(wire.size());
            case Fault::kHugeLength:
                if (request_.udp) return true;
                // Only the prefix is sent; none of the announced length follows.
                wire = options_.framing == Framing::kPrivate ? PrivatePrefix(0x7FFFFFF0u)
                                                             : DollarPrefix(0, 0xFFFF);
                return socket_.SendAll(wire.data(), wire.size()) == int(wire.size());
            case Fault::kShortDatagram: {
                if (!request_.udp) return true;
                // Always to clientPort, whatever the kind.
                const uint8_t tiny[5] = {0x80, 96, 0, 1, 0};
                return udp_.SendTo(tiny, sizeof tiny,
                                   plat::Endpoint{peer_.address, request_.clientPort}) >= 0;
            }
            case Fault::kBadRtpHeader: {
                std::vector<uint8_t> packet = {0x8F, 96, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
                // Goes through SendPacket, so it takes the stream's framing, holding and
                // sequence-free path.
                return SendPacket(0, packet);
            }
            default:
                return true;
        }
    }

private:
    const Options& options_;
    plat::TcpSocket& socket_;
    const StreamRequest& request_;
    plat::UdpSocket udp_;
    plat::Endpoint peer_;
    uint16_t sequence_[3] = {0, 0, 0};
    bool holding_ = false;
    int leadPackets_ = 0;
    std::vector<uint8_t> held_;  // TCP only
};

// Pictures on a fixed schedule; after a pause (a silence) the schedule
// starts again instead of catching up in a burst.
class PicturePacer {
public:
    // perSecond must not be 0; Stream passes 25 when unpaced, where the pacer is never used.
    explicit PicturePacer(uint32_t perSecond) : perSecond_(perSecond) {}
    void AfterPicture() {
        const uint64_t now = plat::MonotonicMs();
        // On the first picture, or when more than a second behind schedule, the schedule restarts
        // from now: at 25 per second, being 1500 ms late restarts it rather than sending 37
        // pictures at once.
        if (pictures_ == 0 || now > Due(pictures_) + kResyncMs) {
            start_ = now;
            pictures_ = 0;
        }
        const uint64_t due = Due(++pictures_);
        // Sleeps only when ahead; a picture already due goes out at once.
        if (due > now) plat::SleepMs(uint32_t(due - now));
    }

private:
    static constexpr uint64_t kResyncMs = 1000;
    // Due times are computed from the start, not by adding steps: at 30 per second they are 33,
    // 66, 100 ms, so rounding never accumulates.
    uint64_t Due(uint64_t n) const { return start_ + n * 1000 / perSecond_; }
    const uint32_t perSecond_;
    uint64_t start_ = 0;
    uint64_t pictures_ = 0;
};

bool LengthFault(Fault f) {
    return f == Fault::kShortLength || f == Fault::kHugeLength || f == Fault::kShortDatagram ||
           f == Fault::kBadRtpHeader;
}

}  // namespace

// Each turn first handles silence and faults, then sends either one audio/data turn or one video
// packet, and paces; it returns on any failed send, on a drop fault, when the peer goes, or when
// running turns false.
void CameraSim::Impl::Stream(plat::TcpSocket& socket, const StreamRequest& request,
                             MediaFlags& flags, const std::string& lead) {
    PacketSender sender(options, socket, request);
    if (!lead.empty()) sender.Lead(lead, options.packetsWithReply);
    AnnexBSource streamVideo = video;  // from the file's start, whatever other streams send
    int sentCount = 0;
    int videoSinceAudio = 0;
    uint32_t audioCount = 0;
    size_t dataCount = 0;
    size_t queuedSent = queuedDataCount.load();  // those given before this stream are not its
    bool faultDone = false;
    bool silent = false;  // after a length no reader can follow, nothing more makes sense
    // Snapshot so bad packets injected before this stream started are not sent by it.
    int badPacketsSent = badPackets.load();
    bool anyVideo = false;
    uint32_t lastVideoTs = 0;
    const bool paced = options.picturesPerSecond > 0;
    PicturePacer pacer(paced ? options.picturesPerSecond : 25);
    bool pictureEnded = false;
    // Paced TCP streams hold each picture's packets for one send.
    if (paced && !request.udp) sender.HoldPackets();
    // Held packets are sent at the picture's end; the peer is looked at
    // between pictures.
    while (running && (sender.Holding() || !PeerGone(socket))) {
        // With faultAfter 100, the fault is due once 100 packets have been counted.
        const bool faultDue = sentCount >= options.faultAfter;
        const bool special =
            silent || silentNow || badPackets.load() != badPacketsSent ||
            (faultDue && (options.fault == Fault::kDrop || options.fault == Fault::kSilence ||
                          (!faultDone && LengthFault(options.fault))));
        // Held packets go out before a fault or silence, so what precedes it arrives whole.
        if (special && !sender.Flush()) return;
        // Serve then shuts the connection down.
        if (faultDue && options.fault == Fault::kDrop) return;
        if (silent || silentNow || (faultDue && options.fault == Fault::kSilence)) {
            plat::SleepMs(kSliceMs);
            continue;
        }
        if (badPackets.load() != badPacketsSent) {
            badPacketsSent = badPackets.load();
            if (!sender.SendFault(Fault::kBadRtpHeader)) return;
            continue;
        }
        if (faultDue && !faultDone && LengthFault(options.fault)) {
            faultDone = true;
            if (!sender.SendFault(options.fault)) return;
            silent = options.fault == Fault::kHugeLength;
            continue;
        }
        // Unpaced, audio comes after audioEvery video turns (counted even while video is off);
        // paced, it comes right after each picture's last packet.
        const bool audioTurn = paced ? pictureEnded : videoSinceAudio >= options.audioEvery;
        pictureEnded = false;
        bool ok = true;
        if (audioTurn) {
            videoSinceAudio = 0;
            if (flags.audio) {
                std::vector<uint8_t> payload = AudioPayload(audioCount);
                uint32_t ts = audioCount++ * 320;
                Record(1, ts, payload);  // before it can arrive
                ok = sender.Send(1, options.audioPayloadType, ts, payload);
                ++sentCount;
            }
            // One data message per audio turn, cycling through dataPayloads in order, or the
            // built-in text when none are set.
            if (ok && flags.data && options.dataMessages) {
                const std::vector<uint8_t> text =
                    options.dataPayloads.empty()
                        ? kMotionText
                        : options.dataPayloads[dataCount++ % options.dataPayloads.size()];
                Record(2, 0, text);
                ok = sender.Send(2, 100, 0, text);
                ++sentCount;
            }
            std::vector<uint8_t> queued;
            // All data queued since the last audio turn is sent in this one turn.
            while (ok && flags.data && NextQueuedData(&queuedSent, &queued)) {
                Record(2, 0, queued);
                ok = sender.Send(2, 100, 0, queued);
                ++sentCount;
            }
        } else {
            ++videoSinceAudio;
            if (flags.video) {
                uint32_t ts = 0;
                const std::vector<uint8_t>& payload =
                    streamVideo.Next(uint32_t(options.frameRate), &ts, &pictureEnded);
                // A picture split over several packets shares one timestamp, so it counts once.
                if (!anyVideo || ts != lastVideoTs) ++framesSent;
                anyVideo = true;
                lastVideoTs = ts;
                Record(0, ts, payload);
                ok = sender.Send(0, options.videoPayloadType, ts, payload);
                ++sentCount;
            }
        }
        if (!ok) return;
        // Unpaced streams sleep a fixed interval each turn; paced ones flush at a picture's end or
        // after an audio turn, and sleep through the pacer only at a picture's end.
        if (!paced) {
            plat::SleepMs(options.packetIntervalMs);
        } else if (pictureEnded || audioTurn) {
            if (!sender.Flush()) return;
            if (pictureEnded) pacer.AfterPicture();
        }
    }
}

// ---- the public face ----

CameraSim::CameraSim(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

CameraSim::~CameraSim() {
    Stop();
}

bool CameraSim::Start() {
    Impl& s = *impl_;
    // Refuses when already running or when the address is not loopback.
    if (s.running || !LoopbackAddress(s.options.address, &s.address)) return false;
    if (!s.video.Load(s.options.streamFile, s.options.maxPayload)) return false;
    if (!plat::SocketLayerStart()) return false;
    // A failed listen undoes the socket layer start.
    if (!s.listener.Listen(plat::Endpoint{s.address, s.options.port})) {
        plat::SocketLayerStop();
        return false;
    }
    s.port = s.listener.LocalEndpoint().port;
    s.listening = true;
    s.running = true;
    // s is captured by reference; it outlives the thread because Stop, also run by the destructor,
    // joins it first.
    s.acceptThread.Start([&s] { s.AcceptLoop(); });
    return true;
}

void CameraSim::Stop() {
    Impl& s = *impl_;
    // The exchange makes a second Stop a no-op; clearing running also ends every stream loop and
    // the accept loop.
    if (!s.running.exchange(false)) return;
    // Joining the accept thread first means no connection is added after the swap below.
    s.acceptThread.Join();
    s.listener.Close();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.listening = false;
    }
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Swapped under the lock, then shut down and joined outside it, so workers still taking
        // the lock to record can finish.
        connections.swap(s.connections);
    }
    for (auto& c : connections) c->socket.Shutdown();  // wakes a worker waiting for a request
    for (auto& c : connections) c->thread.Join();
    plat::SocketLayerStop();
}

uint16_t CameraSim::Port() const {
    return impl_->port;
}

// True once the accept thread has closed the listener, within kIoWaitMs; false when not running or
// on timeout. Reopening comes later: WaitForListening waits for it.
bool CameraSim::Restart(uint32_t downMs) {
    Impl& s = *impl_;
    std::unique_lock<std::mutex> guard(s.lock);
    if (!s.running) return false;
    s.downRequested = true;
    s.reopenAtMs = plat::MonotonicMs() + downMs;
    // The accept thread closes within one accept slice.
    return s.changed.wait_for(guard, std::chrono::milliseconds(kIoWaitMs),
                              [&] { return !s.downRequested; });
}

bool CameraSim::Listening() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->listening;
}

bool CameraSim::WaitForListening(uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl_->lock);
    return impl_->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [&] { return impl_->listening; });
}

void CameraSim::SetSilent(bool silent) {
    impl_->silentNow = silent;
}

void CameraSim::DropStreams() {
    // Shuts every connection down; the listener stays open and new connections are still accepted.
    impl_->ShutdownConnections();
}

void CameraSim::SetMalformedReplies(int count) {
    // Replaces any count not yet used.
    impl_->malformedReplies = count;
}

void CameraSim::InjectBadPacket() {
    ++impl_->badPackets;
}

void CameraSim::SendData(std::vector<uint8_t> payload) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->queuedData.push_back(std::move(payload));
    // The count is published after the push, so readers holding only the count never index past
    // the vector; streams started later skip this payload.
    impl_->queuedDataCount = impl_->queuedData.size();
}

int CameraSim::ConnectionsAccepted() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->accepted;
}

uint64_t CameraSim::FramesSent() const {
    return impl_->framesSent;
}

uint64_t CameraSim::RequestReceives() const {
    return impl_->requestReceives;
}

int CameraSim::ConnectionsOpen() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    int open = 0;
    // Counts connections whose worker has not finished; ended ones not yet reaped are left out.
    for (auto& c : impl_->connections) open += c->done ? 0 : 1;
    return open;
}

bool CameraSim::WaitForStreams(int count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl_->lock);
    return impl_->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [&] { return impl_->streamsStarted >= count; });
}

std::vector<std::string> CameraSim::Requests() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->requests;
}

std::vector<SentPacket> CameraSim::Sent(int kind) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // A kind outside 0 to 2 gives an empty list.
    return kind >= 0 && kind < 3 ? impl_->sent[kind] : std::vector<SentPacket>{};
}

int CameraSim::StreamsStarted() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->streamsStarted;
}

bool CameraSim::WaitForNoSessions(uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl_->lock);
    // True once no play is in progress.
    return impl_->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [&] { return impl_->streams.empty(); });
}

bool CameraSim::WaitForRequests(size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl_->lock);
    return impl_->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [&] { return impl_->requests.size() >= count; });
}

bool CameraSim::WaitForSent(int kind, size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl_->lock);
    return impl_->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        // An invalid kind never satisfies the wait, so it runs to the timeout and returns false.
        return kind >= 0 && kind < 3 && impl_->sent[kind].size() >= count;
    });
}

std::vector<std::vector<uint8_t>> CameraSim::TalkPackets() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->talkPackets;
}

bool CameraSim::WaitForTalkPackets(size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl_->lock);
    return impl_->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [&] { return impl_->talkPackets.size() >= count; });
}

}  // namespace camsim
