// Playback of a recorded file in the channel's player.
#include "front/front.h"
#include "front/front_support.h"

namespace strevo::front {

int32_t OpenFile(StreamSdkContext& context, const char* path) {
    if (path == nullptr) return QX_STRKIT_ERR_INVALID_ARG;
    QX_PLAYER_Handle player = PlayerOf(context);
    int state = 0;
    // The state read's result is ignored; if it fails, state stays 0 and no playback stop happens.
    QX_PLAYER_GetState(player, QX_PLAYER_STATE_TYPE_PLAYER, &state);
    if (state == QX_PLAYER_STATE_FILE_READY || state == QX_PLAYER_STATE_FILE_PLAYING) {
        // Stopping's result is ignored, so opening goes ahead even if the old file did not close.
        PlayBackStop(context);
    }
    // A live connection is dropped so that the player is not left streaming while it opens the
    // file.
    if (Connected(context)) DisConnect(context);
    // Any nonzero player result becomes OPEN_FILE.
    return QX_PLAYER_OpenFile(player, path) == 0 ? 0 : QX_STRKIT_ERR_OPEN_FILE;
}

int32_t PlayBack(StreamSdkContext& context) {
    if (QX_PLAYER_Play(PlayerOf(context)) != 0) return QX_STRKIT_ERR_PLAYER;
    // The event is raised only after the player reports success.
    context.RaiseEvent(QX_STRKIT_EVENT_PLAYBACK_STARTED, nullptr, 0);
    return 0;
}

int32_t PlayBackPause(StreamSdkContext& context) {
    if (QX_PLAYER_Pause(PlayerOf(context)) != 0) return QX_STRKIT_ERR_PLAYER;
    context.RaiseEvent(QX_STRKIT_EVENT_PLAYBACK_PAUSED, nullptr, 0);
    return 0;
}

int32_t PlayBackStop(StreamSdkContext& context) {
    QX_PLAYER_Handle player = PlayerOf(context);
    if (QX_PLAYER_Stop(player) != 0) return QX_STRKIT_ERR_PLAYER;
    // A failed stop returns before the file is closed, and in either failure no stopped event is
    // raised.
    if (QX_PLAYER_CloseFile(player) != 0) return QX_STRKIT_ERR_CLOSE_FILE;
    context.RaiseEvent(QX_STRKIT_EVENT_PLAYBACK_STOPPED, nullptr, 0);
    return 0;
}

int32_t SetPlayPos(StreamSdkContext& context, int32_t percent) {
    // Only negative positions are refused; any upper limit is left to the player.
    if (percent < 0) return QX_STRKIT_ERR_INVALID_ARG;
    if (QX_PLAYER_SetPlayPos(PlayerOf(context), percent) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    return 0;
}

int32_t GetPlayPos(StreamSdkContext& context, int32_t* percent) {
    if (percent == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    int value = 0;
    if (QX_PLAYER_GetPlayPos(PlayerOf(context), &value) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    *percent = value;
    return 0;
}

int32_t EnhanceImage(StreamSdkContext& context, int32_t enable, int32_t level) {
    // The player's result is ignored, so this always returns 0.
    QX_PLAYER_EnhanceImage(PlayerOf(context), enable, level);
    return 0;
}

int32_t GetEnhance(StreamSdkContext& context, int32_t* enable, int32_t* level) {
    int e = 0;
    int l = 0;
    QX_PLAYER_GetEnhanceState(PlayerOf(context), &e, &l);
    // Null output pointers are skipped, so a caller may ask for only one of the two values.
    if (enable != nullptr) *enable = e;
    if (level != nullptr) *level = l;
    return 0;
}

}  // namespace strevo::front
