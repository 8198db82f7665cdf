// Live session.
#include "exports/export_support.h"

using namespace strevo;

namespace {

// Null when the part cannot be made or the context is being destroyed.
LiveSessionPart* SessionOf(QX_STRKIT_Handle handle) {
    return ContextOf(handle)->Part<LiveSessionPart>(kPartSession);
}

// Returns the player's code, but the callers here ignore it and use only the value written to
// state.
int32_t ReadPlayerState(StreamSdkContext* context, int* state) {
    return QX_PLAYER_GetState(PlayerOf(context), QX_PLAYER_STATE_TYPE_PLAYER, state);
}

// One word of the player's measured video record.
int32_t ReadVideoWord(QX_STRKIT_Handle handle, int32_t QX_PLAYER_VideoAttr::*word, int32_t* out) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    if (out == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    QX_PLAYER_VideoAttr video{};
    // Any nonzero result from the media attribute read becomes ERR_PLAYER.
    if (QX_PLAYER_GetMediaAttr(PlayerOf(ContextOf(handle)), QX_PLAYER_ATTR_VIDEO, &video) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    *out = video.*word;
    return 0;
}

}  // namespace

extern "C" {

int32_t QX_STDCALL QX_STRKIT_SetUrl(QX_STRKIT_Handle handle, const char* url) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    StreamSdkContext* context = ContextOf(handle);
    // Both the session and talk parts are made before anything else, so when either is missing no
    // URL is stored anywhere.
    auto* session = context->Part<LiveSessionPart>(kPartSession);
    auto* talk = context->Part<TalkSessionPart>(kPartTalk);
    if (session == nullptr || talk == nullptr) return QX_STRKIT_ERR_PART;
    int state = 0;
    ReadPlayerState(context, &state);
    // A file being played is stopped first; if the stop fails, its code is returned and the URL is
    // not set.
    if (state == QX_PLAYER_STATE_FILE_READY || state == QX_PLAYER_STATE_FILE_PLAYING) {
        if (int32_t r = QX_STRKIT_PlayBackStop(handle)) return r;
    }
    // The session gets the URL before talk; if talk then fails, the session keeps the new URL.
    if (int32_t r = session->SetUrl(url)) return r;
    return talk->SetUrl(url);
}

int32_t QX_STDCALL QX_STRKIT_Connect(QX_STRKIT_Handle handle) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    LiveSessionPart* session = SessionOf(handle);
    return session ? session->Connect() : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_Pause(QX_STRKIT_Handle handle, int32_t media) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    LiveSessionPart* session = SessionOf(handle);
    if (session == nullptr) return QX_STRKIT_ERR_PART;
    // The data media is switched through the data channel rather than paused: Pause with it calls
    // SetDataChannel(0), Resume calls SetDataChannel(1).
    return media == QX_STRKIT_MEDIA_DATA ? session->SetDataChannel(0) : session->Pause(media);
}

int32_t QX_STDCALL QX_STRKIT_Resume(QX_STRKIT_Handle handle, int32_t media) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    LiveSessionPart* session = SessionOf(handle);
    if (session == nullptr) return QX_STRKIT_ERR_PART;
    return media == QX_STRKIT_MEDIA_DATA ? session->SetDataChannel(1) : session->Resume(media);
}

int32_t QX_STDCALL QX_STRKIT_DisConnect(QX_STRKIT_Handle handle) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    LiveSessionPart* session = SessionOf(handle);
    return session ? session->DisConnect() : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_GetState(QX_STRKIT_Handle handle, int32_t kind, int32_t* state) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    if (state == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    StreamSdkContext* context = ContextOf(handle);
    switch (kind) {
        case QX_STRKIT_STATE_STREAM: {
            int playerState = 0;
            // A playing file outranks the live session: the player's FILE_PLAYING state reports 1
            // whatever the session says.
            ReadPlayerState(context, &playerState);
            int32_t sessionState = 0;
            int32_t result = context->ReadSessionState(&sessionState);
            *state = playerState == QX_PLAYER_STATE_FILE_PLAYING ? 1 : sessionState;
            // The result is the session read's code; the player read's result is ignored.
            return result;
        }
        case QX_STRKIT_STATE_RECORD:
            // The record flag and the talk state come from the context, which handles their parts.
            return context->ReadRecordFlag(state);
        case QX_STRKIT_STATE_TALK:
            return context->ReadTalkState(state);
        default:
            // Any kind other than stream, record or talk leaves *state untouched.
            return QX_STRKIT_ERR_INVALID_ARG;
    }
}

int32_t QX_STDCALL QX_STRKIT_GetPicInfo(QX_STRKIT_Handle handle, int32_t* height, int32_t* width) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    // Both pointers are required, before any part is made.
    if (height == nullptr || width == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    LiveSessionPart* session = SessionOf(handle);
    return session ? session->GetPicInfo(height, width) : QX_STRKIT_ERR_PART;
}

int32_t QX_STDCALL QX_STRKIT_GetBitRate(QX_STRKIT_Handle handle, int32_t* kbps) {
    return ReadVideoWord(handle, &QX_PLAYER_VideoAttr::BitRate, kbps);
}

int32_t QX_STDCALL QX_STRKIT_GetFrameRate(QX_STRKIT_Handle handle, int32_t* fps) {
    return ReadVideoWord(handle, &QX_PLAYER_VideoAttr::FrameRate, fps);
}

int32_t QX_STDCALL QX_STRKIT_SetWnd(QX_STRKIT_Handle handle, HWND window) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    // Any nonzero result from the player's window binding becomes ERR_PLAYER_BIND.
    if (QX_PLAYER_SetDrawWnd(PlayerOf(ContextOf(handle)), window) != 0) {
        return QX_STRKIT_ERR_PLAYER_BIND;
    }
    return 0;
}

}  // extern "C"
