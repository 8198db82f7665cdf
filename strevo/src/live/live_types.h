// Codes, records and callback types shared by the live client and its RTP
// receivers.
#pragma once

#include <cstdint>

namespace strevo {

// Each value is cast to int32_t, and each has its top bit set, so every code is negative; 0 means
// success in the calls that return them.
enum LiveError : int32_t {
    LIVE_ERR_URL = int32_t(0xA02F6001),
    LIVE_ERR_CONNECT = int32_t(0xA02F6002),
    LIVE_ERR_IO = int32_t(0xA02F6003),
    LIVE_ERR_CONTENT_LENGTH = int32_t(0xA02F6005),
    LIVE_ERR_PLAY_REFUSED = int32_t(0xA02F6009),
    LIVE_ERR_NULL_ARG = int32_t(0xA02F600A),
    LIVE_ERR_STARTED = int32_t(0xA02F600B),
    LIVE_ERR_NO_MEMORY = int32_t(0xA02F600C),
    LIVE_ERR_NOT_HTTP = int32_t(0xA02F600D),
    LIVE_ERR_STATUS_LINE = int32_t(0xA02F600F),
    LIVE_ERR_NO_CSEQ = int32_t(0xA02F6010),
    LIVE_ERR_CSEQ = int32_t(0xA02F6012),
    LIVE_ERR_NO_SESSION = int32_t(0xA02F6013),
    LIVE_ERR_SESSION = int32_t(0xA02F6014),
    LIVE_ERR_NO_TRANSPORT = int32_t(0xA02F6015),
    LIVE_ERR_TRANSPORT = int32_t(0xA02F6016),
    LIVE_ERR_NO_VIDEO_LINE = int32_t(0xA02F6017),
    LIVE_ERR_VIDEO_LINE = int32_t(0xA02F6018),
    LIVE_ERR_VIDEO_TYPE = int32_t(0xA02F6019),
    LIVE_ERR_NO_AUDIO_LINE = int32_t(0xA02F601A),
    LIVE_ERR_AUDIO_LINE = int32_t(0xA02F601B),
    LIVE_ERR_THREAD = int32_t(0xA02F601C),
    LIVE_ERR_AUDIO_FORMAT = int32_t(0xA02F601D),
    LIVE_ERR_VIDEO_NOT_PLAYING = int32_t(0xA02F601E),
    LIVE_ERR_AUDIO_NOT_PLAYING = int32_t(0xA02F601F),
    LIVE_ERR_DATA_NOT_PLAYING = int32_t(0xA02F6020),
    LIVE_ERR_VIDEO_NOT_PAUSED = int32_t(0xA02F6021),
    LIVE_ERR_AUDIO_NOT_PAUSED = int32_t(0xA02F6022),
    LIVE_ERR_DATA_NOT_PAUSED = int32_t(0xA02F6023),
    LIVE_ERR_TRANSPORT_MODE = int32_t(0xA02F6024),
    LIVE_ERR_AUTH = int32_t(0xA02F6025),
    LIVE_ERR_RANGE = int32_t(0xA02F6026),
    LIVE_ERR_PAUSE_REFUSED = int32_t(0xA02F6027),
    LIVE_ERR_REPLAY_REFUSED = int32_t(0xA02F6028),
    LIVE_ERR_SEND = int32_t(0xA02F6029),
};

// These are the values given to the status callback; LiveClient_Start reports STARTING, then
// STARTED or FAILED.
enum LiveStatus : int32_t {
    LIVE_STATUS_STARTING = 0,
    LIVE_STATUS_FAILED = 1,
    LIVE_STATUS_STARTED = 2,
    LIVE_STATUS_LINK_LOST = 3,
    LIVE_STATUS_STOPPED = 4,
};

// Both the session and a parsed URL default to TCP; the play reply can change the transport.
enum LiveTransport : int32_t { LIVE_TRANSPORT_UDP = 0, LIVE_TRANSPORT_TCP = 1 };

// Set from the play reply's Transport line and copied into each receiver.
enum LiveFraming : int32_t {
    LIVE_FRAMING_RTP = 1,
    LIVE_FRAMING_INTERLEAVED = 3,
    LIVE_FRAMING_PRIVATE = 4,
};

// Bit flags, combined into the media masks of start, pause and resume.
enum LiveMedia : int32_t { LIVE_MEDIA_VIDEO = 1, LIVE_MEDIA_AUDIO = 2, LIVE_MEDIA_DATA = 4 };

// The per-medium state in the session: NONE until a start, PLAYING after a start or a resume,
// PAUSED after a pause.
enum LiveMediaState : int32_t {
    LIVE_MEDIA_NONE = 0,
    LIVE_MEDIA_PAUSED = 1,
    LIVE_MEDIA_PLAYING = 2,
};

// Filled from the play reply's m= lines. The type, rate, bits and channel fields hold codes set by
// the reply checks, while Width, Height, FrameRate and BitRate are the numbers as read.
struct LiveMediaInfo {
    int32_t VideoType = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FrameRate = 0;
    int32_t BitRate = 0;
    int32_t AudioType = 0;
    int32_t SampleRateCode = 0;
    int32_t SampleBitsCode = 0;
    int32_t ChannelsCode = 0;
};

// The owner is always the last argument, except for the status callback.
using LiveClientStatusFn = int (*)(void* owner, int32_t status);
using LiveClientFrameFn = int (*)(const uint8_t* payload, int32_t length, uint32_t timeStamp,
                                  void* owner);
using LiveClientMediaInfoFn = int (*)(LiveMediaInfo info, void* owner);

// 10 s without a packet while running is a lost link.
constexpr uint32_t kLiveSilenceTimeoutMs = 10000;
// Every single wait of the request exchanges.
constexpr uint32_t kLiveIoTimeoutMs = 5000;

}  // namespace strevo
