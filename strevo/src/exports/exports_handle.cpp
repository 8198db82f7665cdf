// Handle and callbacks.
#include <cstring>
#include <new>

#include "exports/export_support.h"
#include "log/logger.h"

using namespace strevo;

namespace {

// Nine bytes with the terminator, all of them copied by GetVersion.
constexpr char kVersion[] = "1.0.1.15";
constexpr char kLibraryLogPath[] = "C:\\windows\\system32\\QxIpcameraSysLog.txt";

}  // namespace

extern "C" {

int32_t QX_STDCALL QX_STRKIT_Initialize(QX_STRKIT_Handle* out) {
    if (out == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // nothrow new, so a failed allocation yields null instead of an exception leaving the C
    // interface.
    StreamSdkContext* context = new (std::nothrow) StreamSdkContext;
    *out = context;
    if (context == nullptr) return QX_STRKIT_ERR_PART;
    // Logging starts only after the context exists; Uninitialize stops it after deleting the
    // context.
    Log_Start(kLogDebug, 512, kLogToFile, kLibraryLogPath, 3000);
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_Uninitialize(QX_STRKIT_Handle handle) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    StreamSdkContext* context = ContextOf(handle);
    QX_PLAYER_Handle player = nullptr;
    // If the player cannot be looked up, the call returns before deleting, so the context stays
    // alive.
    if (context->LookupPlayer(&player) != 0) return QX_STRKIT_ERR_PART;
    int32_t result = 0;
    int state = 0;
    // A failed state read is only recorded; the context is still deleted below.
    if (QX_PLAYER_GetState(player, QX_PLAYER_STATE_TYPE_PLAYER, &state) != 0) {
        result = QX_STRKIT_ERR_PLAYER;
    } else if (state == QX_PLAYER_STATE_FILE_READY || state == QX_PLAYER_STATE_FILE_PLAYING) {
        if (QX_STRKIT_PlayBackStop(handle) != 0) result = QX_STRKIT_ERR_PLAYER;
    }
    // From here the handle is gone even when result carries a player or stop error.
    delete context;
    Log_Stop();
    return result;
}

int32_t QX_STDCALL QX_STRKIT_SetEventCallBack(QX_STRKIT_Handle handle, int32_t channel,
                                              QX_STRKIT_EventCallBackFn fn, void* user) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    return ContextOf(handle)->SetEventCallBack(channel, fn, user);
}

int32_t QX_STDCALL QX_STRKIT_SetDrawCallBack(QX_STRKIT_Handle handle, int32_t channel,
                                             QX_STRKIT_DrawCallBackFn fn, void* user) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    return ContextOf(handle)->SetDrawCallBack(channel, fn, user);
}

int32_t QX_STDCALL QX_STRKIT_GetVersion(char* buffer) {
    if (buffer == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // Copies sizeof kVersion bytes, terminator included; the buffer must hold at least nine.
    memcpy(buffer, kVersion, sizeof kVersion);
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_GetPlayerHandle(QX_STRKIT_Handle handle, QX_PLAYER_Handle* out) {
    if (handle == nullptr) return QX_STRKIT_ERR_NULL_HANDLE;
    if (out == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // LookupPlayer's own code is returned, so a player that cannot be had reports what the context
    // reports.
    return ContextOf(handle)->LookupPlayer(out);
}

}  // extern "C"
