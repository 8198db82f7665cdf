// Live session.
#include "front/front.h"
#include "front/front_support.h"

namespace strevo::front {

namespace {

LiveSessionPart* SessionOf(StreamSdkContext& context) {
    return context.Part<LiveSessionPart>(kPartSession);
}

int32_t ReadPlayerState(StreamSdkContext& context, int* state) {
    // The player's result is returned, but callers in this file ignore it and rely on the state's
    // initial 0.
    return QX_PLAYER_GetState(PlayerOf(context), QX_PLAYER_STATE_TYPE_PLAYER, state);
}

// One word of the player's measured video record.
int32_t ReadVideoWord(StreamSdkContext& context, int32_t QX_PLAYER_VideoAttr::*word, int32_t* out) {
    // Which field is read is chosen by the member pointer, e.g. &QX_PLAYER_VideoAttr::BitRate for
    // GetBitRate.
    if (out == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // The record is zero-initialised before the player fills it.
    QX_PLAYER_VideoAttr video{};
    if (QX_PLAYER_GetMediaAttr(PlayerOf(context), QX_PLAYER_ATTR_VIDEO, &video) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    *out = video.*word;
    return 0;
}

}  // namespace

// A URL the session refuses changes nothing, not even a file playing. The
// talk session's field holds as many characters as the live session's (one
// limit, QX_STRKIT_URL_MAX): the talk takes every URL the session took, the
// empty one included, so the two never hold different cameras.
int32_t SetUrl(StreamSdkContext& context, const char* url) {
    auto* session = context.Part<LiveSessionPart>(kPartSession);
    if (session == nullptr) return QX_STRKIT_ERR_PART;
    // The URL is checked before anything is stopped, which is what keeps a refused URL from
    // changing the playing file.
    if (int32_t r = session->CheckUrl(url)) return r;
    int state = 0;
    // The state read's result is ignored; a failed read leaves 0 and skips the stop.
    ReadPlayerState(context, &state);
    if (state == QX_PLAYER_STATE_FILE_READY || state == QX_PLAYER_STATE_FILE_PLAYING) {
        // A failed stop returns before the session is touched, so the old URL stays in both
        // sessions.
        if (int32_t r = PlayBackStop(context)) return r;
    }
    // If the live session refuses the URL here, the talk session is not updated either.
    if (int32_t r = session->SetUrl(url)) return r;
    // The talk session, where the build has one, talks to the same camera.
    auto* talk = context.Part<TalkSessionPart>(kPartTalk);
    // Without a talk part this returns 0; otherwise the talk session's result is the call's
    // result.
    return talk ? talk->SetUrl(url) : 0;
}

int32_t Connect(StreamSdkContext& context) {
    LiveSessionPart* session = SessionOf(context);
    return session ? session->Connect() : QX_STRKIT_ERR_PART;
}

int32_t Pause(StreamSdkContext& context, int32_t media) {
    LiveSessionPart* session = SessionOf(context);
    if (session == nullptr) return QX_STRKIT_ERR_PART;
    // The data medium is not paused like audio or video: it switches the data channel off (0), and
    // Resume switches it back on (1).
    return media == QX_STRKIT_MEDIA_DATA ? session->SetDataChannel(0) : session->Pause(media);
}

int32_t Resume(StreamSdkContext& context, int32_t media) {
    LiveSessionPart* session = SessionOf(context);
    if (session == nullptr) return QX_STRKIT_ERR_PART;
    return media == QX_STRKIT_MEDIA_DATA ? session->SetDataChannel(1) : session->Resume(media);
}

int32_t DisConnect(StreamSdkContext& context) {
    LiveSessionPart* session = SessionOf(context);
    return session ? session->DisConnect() : QX_STRKIT_ERR_PART;
}

int32_t GetState(StreamSdkContext& context, int32_t kind, int32_t* state) {
    if (state == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    switch (kind) {
        case QX_STRKIT_STATE_STREAM: {
            int playerState = 0;
            ReadPlayerState(context, &playerState);
            int32_t sessionState = 0;
            int32_t result = context.ReadSessionState(&sessionState);
            *state = playerState == QX_PLAYER_STATE_FILE_PLAYING ? 1 : sessionState;
            return result;
        }
        case QX_STRKIT_STATE_RECORD:
            // The record and talk kinds read flags kept by the context rather than asking the
            // player.
            return context.ReadRecordFlag(state);
        case QX_STRKIT_STATE_TALK:
            return context.ReadTalkState(state);
        default:
            // Any other kind returns INVALID_ARG and leaves *state unwritten.
            return QX_STRKIT_ERR_INVALID_ARG;
    }
}

int32_t GetPicInfo(StreamSdkContext& context, int32_t* height, int32_t* width) {
    // Both outputs are checked before the part lookup, so a null pointer gives NULL_PTR even
    // without a session part.
    if (height == nullptr || width == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    LiveSessionPart* session = SessionOf(context);
    return session ? session->GetPicInfo(height, width) : QX_STRKIT_ERR_PART;
}

int32_t GetBitRate(StreamSdkContext& context, int32_t* kbps) {
    return ReadVideoWord(context, &QX_PLAYER_VideoAttr::BitRate, kbps);
}

int32_t GetFrameRate(StreamSdkContext& context, int32_t* fps) {
    return ReadVideoWord(context, &QX_PLAYER_VideoAttr::FrameRate, fps);
}

int32_t SetWnd(StreamSdkContext& context, HWND window) {
    if (QX_PLAYER_SetDrawWnd(PlayerOf(context), window) != 0) {
        // Any failure to attach the window is reported as PLAYER_BIND.
        return QX_STRKIT_ERR_PLAYER_BIND;
    }
    return 0;
}

}  // namespace strevo::front
