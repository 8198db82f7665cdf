// A simulated network camera for tests and by hand: it answers the
// live-stream requests on the "livestream" path and streams an Annex-B H.264
// file and a speech payload as RTP over TCP ("$" interleaving or the
// camera's private 8-byte header) or UDP, honours pause and replay, and can
// inject faults. It listens on 127.0.0.x only, and every wait is bounded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace camsim {

enum class Framing { kDollar, kPrivate };

// The transports the camera serves: what the request asks, or one only (a
// request for the other is answered 461).
enum class Transport { kAsRequested, kTcpOnly, kUdpOnly };

enum class Fault {
    kNone,
    kSilence,            // stops sending after FaultAfter packets, keeps the connection
    kDrop,               // closes the connection after FaultAfter packets
    kShortLength,        // one frame whose length is below an RTP header, then goes on
    kHugeLength,         // one private header whose length no buffer holds, then silence
    kShortDatagram,      // one 5-byte datagram, then goes on
    kBadRtpHeader,       // one packet whose CSRC count runs past its end, then goes on
    kOversizeReply,      // a reply header line longer than any reply buffer
    kHugeContentLength,  // a reply body of 100,000 bytes
};

// How the camera answers its CGI, PTZ and preset commands.
enum class CgiFault {
    kNone,
    kSplit,         // the header block and the body in separate segments, apart in time
    kUnauthorized,  // 401 with a body that looks like settings
    kChunked,       // the body in chunks
    kOversize,      // a body of 200,000 bytes
    kSilent,        // reads the request and never answers
    kCompressed,    // a gzip content encoding
};

struct Options {
    std::string address = "127.0.0.1";
    uint16_t port = 0;       // 0: any free port (see Port())
    std::string streamFile;  // Annex-B H.264 to stream (looped)
    Framing framing = Framing::kDollar;
    Transport transport = Transport::kAsRequested;
    int status = 200;      // status of the play reply
    std::string rawReply;  // sent verbatim as the play reply when not empty
    Fault fault = Fault::kNone;
    int faultAfter = 0;      // packets sent before the fault
    bool rtpExtras = false;  // CSRCs, a header extension and padding in every packet
    int videoPayloadType = 96;
    int audioPayloadType = 0;
    int sampleRate = 8000;
    int channels = 1;
    int width = 352;
    int height = 288;
    int frameRate = 25;
    int bitRate = 512;
    uint32_t packetIntervalMs = 1;
    // Non-zero: the packets of a picture go back to back, the pictures at
    // this many a second (packetIntervalMs unused), one audio packet after
    // each; live streams of large pictures arrive as a camera sends them.
    uint32_t picturesPerSecond = 0;
    // TCP: the play reply and this many first packets go out in one send,
    // as a camera whose stream starts at once may send them.
    int packetsWithReply = 0;
    size_t maxPayload = 1400;   // video payload bytes per packet
    int audioEvery = 4;         // one audio packet after this many video packets
    bool dataMessages = false;  // a data-channel packet after every audio packet
    // The data-channel packets, sent in turn; empty: one motion-detection
    // text ("m-10-20-30-40|").
    std::vector<std::vector<uint8_t>> dataPayloads;

    CgiFault cgiFault = CgiFault::kNone;
    // Reply bodies by script name ("getmdattr", "presetlist", ...); other
    // scripts answer with a built-in text.
    std::map<std::string, std::string> cgiBodies;

    // Talk: the codec name and bit rate of the camera's answer, whether it
    // names its audio port, whether it answers the invite at all, and
    // whether it stops reading once the talk runs.
    std::string talkCodec = "g726";
    int talkBitRate = 32000;
    bool talkAudioPort = true;
    bool talkSilent = false;
    bool talkStall = false;
    int talkCloseAfter = 0;  // closes the talk connection after this many packets (0: never)

    // False: requests, sent packets and talk packets are not kept (Requests,
    // Sent, TalkPackets and their waits see none), so a camera that serves
    // thousands of connections in one process (soak runs) holds no more
    // memory at the end than at the start.
    bool keepRecords = true;
};

struct SentPacket {
    int kind = 0;  // 0 video, 1 audio, 2 data
    uint32_t timeStamp = 0;
    std::vector<uint8_t> payload;
};

class CameraSim {
public:
    explicit CameraSim(Options options);
    ~CameraSim();
    CameraSim(const CameraSim&) = delete;
    CameraSim& operator=(const CameraSim&) = delete;

    // False when the address is not a 127.0.0.x address, the stream file
    // cannot be read, or the port cannot be listened on.
    bool Start();
    void Stop();
    uint16_t Port() const;

    // Every request text received (header block and body), in order.
    std::vector<std::string> Requests() const;
    // Packets of one kind, in order (the first 20,000), recorded just before
    // they are handed to the network.
    std::vector<SentPacket> Sent(int kind) const;
    // Play requests answered with media.
    int StreamsStarted() const;
    // True once the camera knows no session any more: a session (what a
    // pause or replay names) ends with its stream.
    bool WaitForNoSessions(uint32_t timeoutMs) const;
    bool WaitForRequests(size_t count, uint32_t timeoutMs) const;
    bool WaitForSent(int kind, size_t count, uint32_t timeoutMs) const;
    // The "$"-framed packets received on talk connections, whole frames.
    std::vector<std::vector<uint8_t>> TalkPackets() const;
    bool WaitForTalkPackets(size_t count, uint32_t timeoutMs) const;

    // Faults on request while the camera runs (for tests and soak runs).
    // Restart drops every connection and stops listening at once (a
    // connect is refused when this returns true), then listens again on the
    // same port after downMs. False when the camera is not running.
    bool Restart(uint32_t downMs);
    // True while the camera accepts connections.
    bool Listening() const;
    bool WaitForListening(uint32_t timeoutMs) const;
    // Silent streams send nothing and keep their connections.
    void SetSilent(bool silent);
    // Closes every media connection now; the camera keeps listening.
    void DropStreams();
    // The next count play requests get a reply no client can read.
    void SetMalformedReplies(int count);
    // Every running stream sends one packet whose header runs past its end.
    void InjectBadPacket();
    // Every stream running now that carries the data channel sends this
    // data-channel packet once, at its next audio turn, whether or not
    // Options::dataMessages is set: a detection result or alarm raised at a
    // moment the test chooses.
    void SendData(std::vector<uint8_t> payload);
    // Connections accepted so far, and those still open.
    int ConnectionsAccepted() const;
    // Video frames (time stamps) sent on every stream so far; the kept
    // packets of Sent() end at 20,000, this count does not.
    uint64_t FramesSent() const;
    // Receive calls made to read requests, in all: a request that arrives
    // in one piece is read in one.
    uint64_t RequestReceives() const;
    int ConnectionsOpen() const;
    bool WaitForStreams(int count, uint32_t timeoutMs) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace camsim
