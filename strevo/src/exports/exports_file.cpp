// Playback of a recorded file in the channel's player.
#include "exports/export_support.h"

using namespace strevo;

extern "C" {

// Order matters: file playback is stopped first, then the live session is dropped, and only then
// is the new file opened.
int32_t QX_STDCALL QX_STRKIT_OpenFile(QX_STRKIT_Handle handle, const char* path) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    if (path == nullptr) return QX_STRKIT_ERR_INVALID_ARG;
    StreamSdkContext* context = ContextOf(handle);
    QX_PLAYER_Handle player = PlayerOf(context);
    int state = 0;
    // The state read's own result is ignored; only the value left in state decides whether to
    // stop.
    QX_PLAYER_GetState(player, QX_PLAYER_STATE_TYPE_PLAYER, &state);
    if (state == QX_PLAYER_STATE_FILE_READY || state == QX_PLAYER_STATE_FILE_PLAYING) {
        QX_STRKIT_PlayBackStop(handle);
    }
    // The results of the stop and the disconnect are ignored; only the open's result is returned.
    if (Connected(context)) QX_STRKIT_DisConnect(handle);
    // Any nonzero result from the player's open becomes ERR_OPEN_FILE.
    return QX_PLAYER_OpenFile(player, path) == 0 ? 0 : QX_STRKIT_ERR_OPEN_FILE;
}

int32_t QX_STDCALL QX_STRKIT_PlayBack(QX_STRKIT_Handle handle) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    StreamSdkContext* context = ContextOf(handle);
    if (QX_PLAYER_Play(PlayerOf(context)) != 0) return QX_STRKIT_ERR_PLAYER;
    // The event is raised only after the player accepts the call, so a failed play raises nothing.
    context->RaiseEvent(QX_STRKIT_EVENT_PLAYBACK_STARTED, nullptr, 0);
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_PlayBackPause(QX_STRKIT_Handle handle) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    StreamSdkContext* context = ContextOf(handle);
    if (QX_PLAYER_Pause(PlayerOf(context)) != 0) return QX_STRKIT_ERR_PLAYER;
    context->RaiseEvent(QX_STRKIT_EVENT_PLAYBACK_PAUSED, nullptr, 0);
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_PlayBackStop(QX_STRKIT_Handle handle) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    StreamSdkContext* context = ContextOf(handle);
    QX_PLAYER_Handle player = PlayerOf(context);
    // Stop comes before CloseFile; if the stop fails, the file stays open and no event is raised.
    if (QX_PLAYER_Stop(player) != 0) return QX_STRKIT_ERR_PLAYER;
    if (QX_PLAYER_CloseFile(player) != 0) return QX_STRKIT_ERR_CLOSE_FILE;
    context->RaiseEvent(QX_STRKIT_EVENT_PLAYBACK_STOPPED, nullptr, 0);
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_SetPlayPos(QX_STRKIT_Handle handle, int32_t percent) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    // Only negative values are rejected here; any upper bound is left to the player.
    if (percent < 0) return QX_STRKIT_ERR_INVALID_ARG;
    if (QX_PLAYER_SetPlayPos(PlayerOf(ContextOf(handle)), percent) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_GetPlayPos(QX_STRKIT_Handle handle, int32_t* percent) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    if (percent == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    int value = 0;
    // Read into a local, so *percent is left untouched when the player fails.
    if (QX_PLAYER_GetPlayPos(PlayerOf(ContextOf(handle)), &value) != 0) {
        return QX_STRKIT_ERR_PLAYER;
    }
    *percent = value;
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_EnhanceImage(QX_STRKIT_Handle handle, int32_t enable, int32_t level) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    // The player's result is ignored, so this always reports 0 for a non-null handle.
    QX_PLAYER_EnhanceImage(PlayerOf(ContextOf(handle)), enable, level);
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_GetEnhance(QX_STRKIT_Handle handle, int32_t* enable, int32_t* level) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    int e = 0;
    int l = 0;
    // Either out pointer may be null; e and l start at 0, so 0 is reported for anything the player
    // leaves unset.
    QX_PLAYER_GetEnhanceState(PlayerOf(ContextOf(handle)), &e, &l);
    if (enable != nullptr) *enable = e;
    if (level != nullptr) *level = l;
    return 0;
}

}  // extern "C"
