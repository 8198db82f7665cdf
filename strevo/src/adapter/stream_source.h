// The stream behind a live session: start, stop, pause and resume one camera
// stream, and its talk connection. The stream adapter implements it over the
// live client; the session knows only this interface.
#pragma once

#include <cstdint>

#include "context/stream_parts.h"
#include "qx_api.h"

namespace strevo {

// The user value is the last argument, except for the event function.
using StreamFrameFn = int(QX_STDCALL*)(const uint8_t* payload, int32_t length, uint32_t timeStamp,
                                       void* user);
using StreamMediaInfoFn = int(QX_STDCALL*)(int32_t videoType, int32_t width, int32_t height,
                                           int32_t frameRate, int32_t bitRate, int32_t audioType,
                                           int32_t sampleRateCode, int32_t sampleBitsCode,
                                           int32_t channelsCode, void* user);
using StreamEventFn = int(QX_STDCALL*)(void* user, int32_t event);

struct StreamCallbacks {
    StreamFrameFn video = nullptr;
    StreamFrameFn audio = nullptr;
    StreamFrameFn data = nullptr;
    StreamMediaInfoFn mediaInfo = nullptr;
};

// The session's media numbers: 0 video and audio, 1 video, 2 audio, 3 data.
class StreamSource : public StreamPart {
public:
    virtual int32_t Start(const char* url, const StreamCallbacks* callbacks, const void* reserved,
                          void* user) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t Pause(int32_t media) = 0;
    virtual int32_t Resume(int32_t media) = 0;
    virtual int32_t SetEventCallback(StreamEventFn fn, void* reserved) = 0;
    virtual int32_t TalkStart(const char* url, const int32_t talkCaps[9], void* reserved,
                              int32_t talkAttr[9], void* reserved2) = 0;
    virtual int32_t TalkStop() = 0;
    virtual int32_t TalkSend(int32_t audioType, const uint8_t* data, int32_t length,
                             uint32_t timeStampLow, uint32_t timeStampHigh) = 0;
    // Wakes a talk send blocked on another thread (the connection stays
    // until TalkStop).
    virtual void TalkInterrupt() = 0;
    // Whether the stream is stopped (made, or stopped since its start).
    virtual bool Stopped() const = 0;
    // Clears the event function and waits for an event being raised (never
    // from the thread raising it): nothing reaches the session afterwards.
    virtual void QuietEvents() = 0;
};

}  // namespace strevo
