#include "context/stream_context.h"

#include <utility>

namespace strevo {

StreamSdkContext::StreamSdkContext(PartFactory factory, SocketLayerStartFn startLayer)
    : socketLayer_(startLayer), factory_(factory) {}

StreamSdkContext::~StreamSdkContext() {
    // No part may be made from here on, and the player's callbacks, which
    // reach the parts, end before the parts do.
    destroying_ = true;
    StopPlayerCallbacks();
    {
        // An event callback running on another thread ends first.
        plat::CallTurn::Scope turn(eventTurn_);
        std::lock_guard<std::mutex> hold(lock_);
        eventCallBack_ = nullptr;
    }
    drawCallBack_ = nullptr;
    DestroyPart(kPartSession);
    DestroyPart(kPartTalk);
    DestroyPart(kPartAdapter);
    DestroyPart(kPartOverlay);
    DestroyPart(kPartPtz);
    DestroyPart(kPartCgi);
    DestroyPart(kPartTextParser);
    if (player_ != nullptr) {
        QX_PLAYER_Uninitialize(player_);
        player_ = nullptr;
    }
    userValue_ = nullptr;
}

StreamPart*& StreamSdkContext::FieldOf(int32_t kind) {
    switch (kind) {
        case kPartPtz:
            return ptz_;
        case kPartOverlay:
            return overlay_;
        case kPartCgi:
            return cgi_;
        case kPartTextParser:
            return textParser_;
        case kPartSession:
            return session_;
        case kPartTalk:
            return talk_;
        default:
            return adapter_;
    }
}

void StreamSdkContext::DestroyPart(StreamPartKind kind) {
    StreamPart* part = nullptr;
    {
        std::lock_guard<std::mutex> hold(partLock_);
        part = FieldOf(kind);
    }
    // The field keeps the part while its destructor runs: a part that looks
    // up a sibling (the session its adapter, say) still finds it, and nothing
    // is made in its place.
    delete part;
    std::lock_guard<std::mutex> hold(partLock_);
    FieldOf(kind) = nullptr;
}

int32_t StreamSdkContext::LookupPart(int32_t kind, StreamPart** out) {
    if (out == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    *out = nullptr;
    if (kind < kPartPtz || kind > kPartAdapter || kind == kPartPlayer) {
        return QX_STRKIT_ERR_INVALID_ARG;
    }
    {
        std::lock_guard<std::mutex> hold(partLock_);
        *out = FieldOf(kind);
        if (*out != nullptr || destroying_ || factory_ == nullptr) {
            return *out != nullptr ? 0 : QX_STRKIT_ERR_INVALID_ARG;
        }
    }
    // Made outside the lock, as a part may look up its siblings while it is
    // made; of two made at once the first one stored is kept.
    StreamPart* made = factory_(StreamPartKind(kind), this);
    {
        std::lock_guard<std::mutex> hold(partLock_);
        StreamPart*& field = FieldOf(kind);
        if (field == nullptr && !destroying_) std::swap(field, made);
        *out = field;
    }
    delete made;
    return *out != nullptr ? 0 : QX_STRKIT_ERR_INVALID_ARG;
}

int32_t StreamSdkContext::LookupPlayer(QX_PLAYER_Handle* out) {
    if (out == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // The session is looked up while the player is made: its own lock.
    std::lock_guard<std::mutex> hold(playerLock_);
    if (player_ == nullptr && !destroying_) {
        if (QX_PLAYER_Initialize(&player_) != 0) player_ = nullptr;
        if (player_ != nullptr && Part<StreamPart>(kPartSession) != nullptr) {
            RegisterPlayerCallbacks();
        }
    }
    *out = player_;
    return player_ != nullptr ? 0 : QX_STRKIT_ERR_INVALID_ARG;
}

// The state callback is registered even where the post-draw one is refused:
// recording and file-end events do not depend on drawing.
int32_t StreamSdkContext::RegisterPlayerCallbacks() {
    const bool drawBound = QX_PLAYER_SetPostDrawCallBack(player_, PostDrawTrampoline, this) == 0;
    const bool stateBound = QX_PLAYER_SetStateCallBack(player_, StateTrampoline, this) == 0;
    return drawBound && stateBound ? 0 : QX_STRKIT_ERR_PLAYER_BIND;
}

void StreamSdkContext::StopPlayerCallbacks() {
    // Waits for the callbacks other threads are running now; later ones
    // return at once.
    callbackGate_.Close();
}

int QX_STDCALL StreamSdkContext::PostDrawTrampoline(QX_PLAYER_Handle player, HDC* dc,
                                                    int pictureWidth, int pictureHeight,
                                                    int windowWidth, int windowHeight,
                                                    uint32_t timeStampLow, uint32_t timeStampHigh,
                                                    void* user) {
    auto* self = static_cast<StreamSdkContext*>(user);
    if (self == nullptr || dc == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    plat::CallGate::Scope call(self->callbackGate_);
    if (!call.Entered()) return 0;
    auto* session = self->Part<LiveSessionPart>(kPartSession);
    if (session == nullptr) return QX_STRKIT_ERR_PART;
    return session->OnPostDraw(dc, pictureWidth, pictureHeight, windowWidth, windowHeight,
                               timeStampLow, timeStampHigh);
}

int QX_STDCALL StreamSdkContext::StateTrampoline(QX_PLAYER_Handle player, int type, int value,
                                                 void* user) {
    auto* self = static_cast<StreamSdkContext*>(user);
    if (self == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    plat::CallGate::Scope call(self->callbackGate_);
    if (!call.Entered()) return 0;
    auto* session = self->Part<LiveSessionPart>(kPartSession);
    if (session == nullptr) return QX_STRKIT_ERR_PART;
    return session->OnPlayerState(type, value);
}

int32_t StreamSdkContext::RaiseEvent(int32_t code, void* data, int32_t length) {
    if (code >= 31) return QX_STRKIT_ERR_INVALID_ARG;
    // Events reach the callback one thread at a time, and one raised from
    // inside the callback is delivered there and then.
    plat::CallTurn::Scope turn(eventTurn_);
    QX_STRKIT_EventCallBackFn fn = nullptr;
    int32_t channel = 0;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        fn = eventCallBack_;
        channel = channel_;
        user = userValue_;
    }
    if (fn == nullptr) return QX_STRKIT_ERR_NO_CALLBACK;
    // Runs the caller's event callback; no lock of ours is held.
    fn(channel, code, data, length, user);
    return 0;
}

int32_t StreamSdkContext::SetEventCallBack(int32_t channel, QX_STRKIT_EventCallBackFn fn,
                                           void* user) {
    if (fn == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    std::lock_guard<std::mutex> hold(lock_);
    eventCallBack_ = fn;
    channel_ = channel;
    userValue_ = user;
    return 0;
}

int32_t StreamSdkContext::SetDrawCallBack(int32_t channel, QX_STRKIT_DrawCallBackFn fn,
                                          void* user) {
    if (fn == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    drawCallBack_ = fn;
    StreamPart* part = nullptr;
    if (int32_t r = LookupPart(kPartOverlay, &part)) return r;
    static_cast<OverlayPart*>(part)->SetDrawCallBack(channel, fn, user);
    std::lock_guard<std::mutex> hold(lock_);
    if (channel_ == kNoChannel) channel_ = channel;
    if (userValue_ == nullptr && user != nullptr) userValue_ = user;
    return 0;
}

int32_t StreamSdkContext::ReadSessionState(int32_t* state) {
    std::lock_guard<std::mutex> hold(partLock_);
    if (state == nullptr || session_ == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    *state = static_cast<LiveSessionPart*>(session_)->State();
    return 0;
}

int32_t StreamSdkContext::ReadRecordFlag(int32_t* flag) {
    std::lock_guard<std::mutex> hold(partLock_);
    if (flag == nullptr || session_ == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    *flag = static_cast<LiveSessionPart*>(session_)->NotRecording();
    return 0;
}

int32_t StreamSdkContext::ReadTalkState(int32_t* state) {
    std::lock_guard<std::mutex> hold(partLock_);
    if (state == nullptr || talk_ == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    *state = static_cast<TalkSessionPart*>(talk_)->State();
    return 0;
}

}  // namespace strevo
