// Reading the camera's reply and checking it.
#include <cstring>

#include "live/live_protocol.h"
#include "live/text_scan.h"

namespace strevo {

namespace {

// Lines up to one that is only "\r\n", byte by byte from the source, which
// keeps whatever follows them (on the play connection, the stream).
int ReadBlock(ByteSource& source, char* reply, size_t capacity, size_t* used) {
    // Each receive takes one byte, and a NUL follows each stored byte, so reply is a valid string
    // at every step; one byte of capacity is always kept for the NUL. Example: "HTTP/1.1 200
    // OK\r\n" ends a line and starts the next one, and a following "\r\n" on its own is a two-byte
    // line that ends the block.
    size_t lineStart = *used;
    for (;;) {
        if (*used + 1 >= capacity) return LIVE_ERR_IO;
        char c = 0;
        if (source.Recv(&c, 1, kLiveIoTimeoutMs) != 1) return LIVE_ERR_IO;
        reply[(*used)++] = c;
        reply[*used] = '\0';
        if (c != '\n' || *used - lineStart < 2 || reply[*used - 2] != '\r') continue;
        if (*used - lineStart == 2) return 0;
        lineStart = *used;
    }
}

int ReadBody(ByteSource& source, char* reply, size_t capacity, size_t* used) {
    // Uses the first "Content-Length" found anywhere in what has been read so far; without one
    // there is no body.
    const char* field = strstr(reply, "Content-Length");
    if (field == nullptr) return 0;
    long length = 0;
    if (ReadDecimal(SkipWord(field), &length) == nullptr) return LIVE_ERR_CONTENT_LENGTH;
    // The body must fit beside the header blocks in the reply buffer.
    if (length < 0 || size_t(length) >= capacity - *used) return LIVE_ERR_IO;
    // The check above leaves room for the final NUL. With capacity 4096 and 200 bytes used, a
    // length of 3895 fits and 3896 is refused. A zero length reads nothing.
    if (length > 0 && source.RecvExact(reply + *used, size_t(length), kLiveIoTimeoutMs) != length) {
        return LIVE_ERR_IO;
    }
    *used += size_t(length);
    reply[*used] = '\0';
    // A body with a NUL would hide the rest of the reply from the checks.
    if (strlen(reply) != *used) return LIVE_ERR_IO;
    return 0;
}

// The status line must be a word containing "HTTP/", then a decimal, then a third word. A status
// of 200 passes; 401 and 416 have their own codes for every action; any other status is refused
// with the action's own code.
int CheckStatus(const char* reply, LiveAction action) {
    char protocol[32];
    long status = 0;
    const char* p = ReadWord(reply, protocol, sizeof protocol);
    p = p ? ReadDecimal(p, &status) : nullptr;
    // The third word is only required to be there; a long one is not kept.
    if (p == nullptr || SkipWord(p) == nullptr || strstr(protocol, "HTTP/") == nullptr) {
        return LIVE_ERR_STATUS_LINE;
    }
    if (status == 200) return 0;
    if (status == 401) return LIVE_ERR_AUTH;
    if (status == 416) return LIVE_ERR_RANGE;
    if (action == LiveAction::kPlay) return LIVE_ERR_PLAY_REFUSED;
    return action == LiveAction::kPause ? LIVE_ERR_PAUSE_REFUSED : LIVE_ERR_REPLAY_REFUSED;
}

// Takes the word after the first "Session" in the reply. A play reply stores it, and pause and
// replay replies must carry the same word.
int CheckSession(LiveClientSession* s, LiveAction action) {
    const char* at = strstr(s->Reply, "Session");
    if (at == nullptr) return LIVE_ERR_NO_SESSION;
    char session[32];
    if (ReadWord(SkipWord(at), session, sizeof session) == nullptr) return LIVE_ERR_SESSION;
    if (action == LiveAction::kPlay) {
        memcpy(s->Session, session, sizeof session);
        return 0;
    }
    return strcmp(session, s->Session) == 0 ? 0 : LIVE_ERR_SESSION;
}

// The reply's Cseq must equal the session's counter, which then rises by one. Start sets 1, so the
// play reply must carry 1, and the next pause request is sent with 2.
int CheckCseq(LiveClientSession* s) {
    const char* at = strstr(s->Reply, "Cseq");
    if (at == nullptr) return LIVE_ERR_NO_CSEQ;
    long cseq = 0;
    if (ReadDecimal(SkipWord(at), &cseq) == nullptr || cseq != s->Cseq) return LIVE_ERR_CSEQ;
    ++s->Cseq;
    return 0;
}

// The whole reply, body included, is searched. "RTP/AVP/TCP" with "interleaved" gives TCP, with
// private framing when "vrexinterleaved" appears and interleaved framing otherwise. "RTP/AVP"
// without TCP gives UDP. TCP without "interleaved" gives TCP with plain RTP framing. Anything else
// is refused.
int CheckTransport(LiveClientSession* s) {
    const char* r = s->Reply;
    if (strstr(r, "Transport:") == nullptr) return LIVE_ERR_NO_TRANSPORT;
    const bool tcp = strstr(r, "RTP/AVP/TCP") != nullptr;
    if (tcp && strstr(r, "interleaved") != nullptr) {
        s->Transport = LIVE_TRANSPORT_TCP;
        s->Framing = strstr(r, "vrexinterleaved") ? LIVE_FRAMING_PRIVATE : LIVE_FRAMING_INTERLEAVED;
    } else if (!tcp && strstr(r, "RTP/AVP") != nullptr) {
        s->Transport = LIVE_TRANSPORT_UDP;
        s->Framing = LIVE_FRAMING_RTP;
    } else if (tcp) {
        s->Transport = LIVE_TRANSPORT_TCP;
        s->Framing = LIVE_FRAMING_RTP;
    } else {
        return LIVE_ERR_TRANSPORT;
    }
    return 0;
}

// Maps the video line's payload type to the VideoType code. For example, 96 gives 4, and an
// unlisted type gives -1, which fails the check.
int VideoTypeOf(long payloadType) {
    switch (payloadType) {
        case 96:
            return 4;
        case 34:
            return 1;
        case 31:
            return 0;
        case 102:
            return 5;
        case 103:
            return 6;
        default:
            return -1;
    }
}

// Does the same for audio: 97 gives 4, 8 gives 1, and an unlisted type gives -1.
int AudioTypeOf(long payloadType) {
    switch (payloadType) {
        case 97:
            return 4;
        case 98:
            return 3;
        case 0:
            return 2;
        case 8:
            return 1;
        case 101:
            return 5;
        default:
            return -1;
    }
}

// "m=video" PT codec/clock/Width/Height/FrameRate/BitRate
int CheckVideoLine(LiveClientSession* s) {
    const char* at = strstr(s->Reply, "m=video");
    if (at == nullptr) return LIVE_ERR_NO_VIDEO_LINE;
    long payloadType = 0;
    char fields[4][33];
    // After the payload type, the codec and clock fields are skipped up to their '/'. Then Width,
    // Height and FrameRate each end at '/', and BitRate ends at '\r'. Example: "m=video 96
    // name/90000/1280/720/25/2048\r" gives VideoType 4, 1280 by 720, 25 and 2048. A missing field
    // fails the line.
    const char* p = ReadDecimal(SkipWord(at), &payloadType);
    p = p ? ReadUntil(SkipBlanks(p), '/', nullptr, 0) : nullptr;
    p = p ? ReadUntil(p + 1, '/', nullptr, 0) : nullptr;
    for (int i = 0; i < 4 && p != nullptr; ++i) {
        p = ReadUntil(p + 1, i < 3 ? '/' : '\r', fields[i], sizeof fields[i]);
    }
    if (p == nullptr) return LIVE_ERR_VIDEO_LINE;
    int type = VideoTypeOf(payloadType);
    if (type < 0) return LIVE_ERR_VIDEO_TYPE;
    s->MediaInfo.VideoType = type;
    s->MediaInfo.Width = int32_t(LeadingDecimal(fields[0]));
    s->MediaInfo.Height = int32_t(LeadingDecimal(fields[1]));
    s->MediaInfo.FrameRate = int32_t(LeadingDecimal(fields[2]));
    s->MediaInfo.BitRate = int32_t(LeadingDecimal(fields[3]));
    return 0;
}

// "m=audio" PT codec/SampleRate/Channels
int CheckAudioLine(LiveClientSession* s) {
    const char* at = strstr(s->Reply, "m=audio");
    if (at == nullptr) return LIVE_ERR_NO_AUDIO_LINE;
    long payloadType = 0;
    char rate[33];
    char channels[33];
    const char* p = ReadDecimal(SkipWord(at), &payloadType);
    p = p ? ReadUntil(SkipBlanks(p), '/', nullptr, 0) : nullptr;
    p = p ? ReadUntil(p + 1, '/', rate, sizeof rate) : nullptr;
    p = p ? ReadUntil(p + 1, '\r', channels, sizeof channels) : nullptr;
    if (p == nullptr) return LIVE_ERR_AUDIO_LINE;
    int type = AudioTypeOf(payloadType);
    long hz = LeadingDecimal(rate);
    long count = LeadingDecimal(channels);
    // Only 8000, 16000 and 32000 Hz and one or two channels are accepted; for example, 16000 Hz
    // with two channels gives rate code 2 and channel code 1. SampleBitsCode is always set to 1.
    int rateCode = hz == 8000 ? 0 : hz == 16000 ? 2 : hz == 32000 ? 5 : -1;
    int channelCode = count == 1 ? 0 : count == 2 ? 1 : -1;
    if (type < 0 || rateCode < 0 || channelCode < 0) return LIVE_ERR_AUDIO_FORMAT;
    s->MediaInfo.AudioType = type;
    s->MediaInfo.SampleRateCode = rateCode;
    s->MediaInfo.SampleBitsCode = 1;
    s->MediaInfo.ChannelsCode = channelCode;
    return 0;
}

}  // namespace

int ReadLiveReply(ByteSource& source, char* reply, size_t capacity) {
    // The buffer is cleared first, so a failed read leaves only the bytes taken so far. After the
    // body, a second block ended by an empty line is always read, whether or not a body came.
    memset(reply, 0, capacity);
    size_t used = 0;
    if (int r = ReadBlock(source, reply, capacity, &used)) return r;
    if (int r = ReadBody(source, reply, capacity, &used)) return r;
    return ReadBlock(source, reply, capacity, &used);
}

// Pause and replay replies stop after the status, session and Cseq checks. A play reply also needs
// a Transport line and both an m=video and an m=audio line, whatever media were asked.
int CheckLiveReply(LiveClientSession* s, LiveAction action) {
    if (int r = CheckStatus(s->Reply, action)) return r;
    if (int r = CheckSession(s, action)) return r;
    if (int r = CheckCseq(s)) return r;
    if (action != LiveAction::kPlay) return 0;
    if (int r = CheckTransport(s)) return r;
    if (int r = CheckVideoLine(s)) return r;
    return CheckAudioLine(s);
}

}  // namespace strevo
