// The object behind a streaming handle: the channel's parts, made on first
// use, its player handle, and the delivery of its events one thread at a
// time. No lock is held while a part is made or a callback runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "context/stream_parts.h"
#include "net/socket_layer_hold.h"
#include "platform/call_gate.h"
#include "qx_strkit.h"

namespace strevo {

constexpr int32_t kNoChannel = 65535;

class StreamSdkContext {
public:
    // Each handle holds the socket layer for its whole life: the live stream,
    // the camera commands and talk work for callers that never started it.
    explicit StreamSdkContext(PartFactory factory = MakeLibraryPart,
                              SocketLayerStartFn startLayer = plat::SocketLayerStart);
    virtual ~StreamSdkContext();
    StreamSdkContext(const StreamSdkContext&) = delete;
    StreamSdkContext& operator=(const StreamSdkContext&) = delete;

    // *out receives the part (or NULL); 0, NULL_PTR or INVALID_ARG. While the
    // context is being destroyed no part is made.
    int32_t LookupPart(int32_t kind, StreamPart** out);
    int32_t LookupPlayer(QX_PLAYER_Handle* out);
    template <class T>
    T* Part(StreamPartKind kind) {
        StreamPart* part = nullptr;
        LookupPart(kind, &part);
        return static_cast<T*>(part);
    }

    int32_t RaiseEvent(int32_t code, void* data, int32_t length);
    int32_t SetEventCallBack(int32_t channel, QX_STRKIT_EventCallBackFn fn, void* user);
    int32_t SetDrawCallBack(int32_t channel, QX_STRKIT_DrawCallBackFn fn, void* user);
    int32_t ReadSessionState(int32_t* state);
    int32_t ReadRecordFlag(int32_t* flag);
    int32_t ReadTalkState(int32_t* state);

    int32_t Channel() const { return channel_; }
    void* UserValue() const { return userValue_; }
    QX_STRKIT_DrawCallBackFn DrawCallBack() const { return drawCallBack_; }
    bool Destroying() const { return destroying_.load(); }
    // False when the socket layer could not be started: no camera can be
    // reached through this handle.
    bool SocketsReady() const { return socketLayer_.Started(); }

private:
    StreamPart*& FieldOf(int32_t kind);
    int32_t RegisterPlayerCallbacks();
    void StopPlayerCallbacks();
    void DestroyPart(StreamPartKind kind);

    static int QX_STDCALL PostDrawTrampoline(QX_PLAYER_Handle player, HDC* dc, int pictureWidth,
                                             int pictureHeight, int windowWidth, int windowHeight,
                                             uint32_t timeStampLow, uint32_t timeStampHigh,
                                             void* user);
    static int QX_STDCALL StateTrampoline(QX_PLAYER_Handle player, int type, int value, void* user);

    // First in, last out: every part's sockets are closed before it ends.
    SocketLayerHold socketLayer_;
    QX_STRKIT_EventCallBackFn eventCallBack_ = nullptr;
    QX_STRKIT_DrawCallBackFn drawCallBack_ = nullptr;
    StreamPart* session_ = nullptr;
    StreamPart* talk_ = nullptr;
    StreamPart* textParser_ = nullptr;
    StreamPart* overlay_ = nullptr;
    StreamPart* ptz_ = nullptr;
    StreamPart* cgi_ = nullptr;
    StreamPart* adapter_ = nullptr;
    QX_PLAYER_Handle player_ = nullptr;
    void* userValue_ = nullptr;
    int32_t channel_ = kNoChannel;
    std::mutex lock_;              // the event callback, its channel and user value
    plat::CallTurn eventTurn_;     // one thread's events at a time
    std::mutex partLock_;          // the part fields
    std::mutex playerLock_;        // making the player
    plat::CallGate callbackGate_;  // the player's callbacks against destruction
    std::atomic<bool> destroying_{false};
    PartFactory factory_;
};

}  // namespace strevo
