// The exported player interface: argument checks that need no player, then
// a call into the player object behind the handle.
#include <cstring>

#include "player_handles.h"
#include "qx_player.h"

using plavex::CPlayer;
using plavex::Players;

namespace {

// GetVersion copies sizeof of this array, 9 bytes including the terminator.
const char kPlayerVersion[] = "1.0.1.15";

}  // namespace

extern "C" {

// The only check here is the out-pointer; OpenPlayer clears *handle first and fills it in only on
// success.
int QX_STDCALL QX_PLAYER_Initialize(QX_PLAYER_Handle* handle) {
    if (handle == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    return plavex::OpenPlayer(handle);
}

// No local check: ClosePlayer answers NULL_PTR for a NULL, unknown or already released handle.
int QX_STDCALL QX_PLAYER_Uninitialize(QX_PLAYER_Handle handle) {
    return plavex::ClosePlayer(handle);
}

// Needs no player. *buffer must point to caller storage of at least sizeof(kPlayerVersion) bytes,
// since the copy has a fixed length.
int QX_STDCALL QX_PLAYER_GetVersion(char** buffer) {
    if (buffer == nullptr || *buffer == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    std::memcpy(*buffer, kPlayerVersion, sizeof(kPlayerVersion));
    return 0;
}

// Every export from here on goes through Players().Call, which checks the handle against the live
// players, calls the member with the remaining arguments and turns any exception into an error
// code.
int QX_STDCALL QX_PLAYER_SetDrawWnd(QX_PLAYER_Handle h, HWND window) {
    return Players().Call(h, &CPlayer::SetDrawWnd, window);
}

int QX_STDCALL QX_PLAYER_SetStateCallBack(QX_PLAYER_Handle h, QX_PLAYER_StateCallBackFn fn,
                                          void* user) {
    return Players().Call(h, &CPlayer::SetStateCallBack, fn, user);
}

int QX_STDCALL QX_PLAYER_SetDecCallBack(QX_PLAYER_Handle h, QX_PLAYER_DecCallBackFn fn,
                                        void* user) {
    return Players().Call(h, &CPlayer::SetDecCallBack, fn, user);
}

int QX_STDCALL QX_PLAYER_SetPostDrawCallBack(QX_PLAYER_Handle h, QX_PLAYER_PostDrawCallBackFn fn,
                                             void* user) {
    return Players().Call(h, &CPlayer::SetPostDrawCallBack, fn, user);
}

// In the idle state this starts the live engine with the stored video and audio records; in any
// other state it is a file step checked by the state table.
int QX_STDCALL QX_PLAYER_Play(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::Play);
}

// The state picks the path: at or below LIVE the live stop runs and always ends idle; otherwise
// the file engine stops.
int QX_STDCALL QX_PLAYER_Stop(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::Stop);
}

// Inside, a NULL data pointer gives NULL_PTR and a length outside 1..7558399 gives INVALID_ARG,
// both before the handle guard is taken.
int QX_STDCALL QX_PLAYER_InputVideoData(QX_PLAYER_Handle h, const uint8_t* data, int length,
                                        uint32_t timeStampLow, uint32_t timeStampHigh) {
    return Players().Call(h, &CPlayer::InputVideo, data, length, timeStampLow, timeStampHigh);
}

// The same checks as video, with lengths limited to 1..7679.
int QX_STDCALL QX_PLAYER_InputAudioData(QX_PLAYER_Handle h, const uint8_t* data, int length,
                                        uint32_t timeStampLow, uint32_t timeStampHigh) {
    return Players().Call(h, &CPlayer::InputAudio, data, length, timeStampLow, timeStampHigh);
}

// mode must lie between QX_PLAYER_RECORD_AV and QX_PLAYER_RECORD_AUDIO; a start while recordState_
// is 1 is refused with ERR_STATE.
int QX_STDCALL QX_PLAYER_StartRecord(QX_PLAYER_Handle h, const char* path, int format, int mode) {
    return Players().Call(h, &CPlayer::StartRecord, path, format, mode);
}

int QX_STDCALL QX_PLAYER_StopRecord(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::StopRecord);
}

// Allowed only in the LIVE state with a non-NULL fn; a second start while talking is refused
// before the callback is replaced.
int QX_STDCALL QX_PLAYER_StartTalk(QX_PLAYER_Handle h, QX_PLAYER_TalkCallBackFn fn, void* user) {
    return Players().Call(h, &CPlayer::StartTalk, fn, user);
}

int QX_STDCALL QX_PLAYER_StopTalk(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::StopTalk);
}

int QX_STDCALL QX_PLAYER_SetMediaAttr(QX_PLAYER_Handle h, int kind, const void* attr) {
    return Players().Call(h, &CPlayer::SetMediaAttr, kind, attr);
}

int QX_STDCALL QX_PLAYER_GetMediaAttr(QX_PLAYER_Handle h, int kind, void* attr) {
    return Players().Call(h, &CPlayer::GetMediaAttr, kind, attr);
}

int QX_STDCALL QX_PLAYER_GetMediaCaps(QX_PLAYER_Handle h, QX_PLAYER_VideoCaps* video,
                                      QX_PLAYER_AudioCaps* audioDecode,
                                      QX_PLAYER_AudioCaps* talkEncode) {
    return Players().Call(h, &CPlayer::GetMediaCaps, video, audioDecode, talkEncode);
}

// The live engine is released under the guard before the file engine opens the path.
int QX_STDCALL QX_PLAYER_OpenFile(QX_PLAYER_Handle h, const char* path) {
    return Players().Call(h, &CPlayer::OpenFile, path);
}

// After a successful close the live engine is wired again, and its result becomes the return
// value.
int QX_STDCALL QX_PLAYER_CloseFile(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::CloseFile);
}

int QX_STDCALL QX_PLAYER_Pause(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::Pause);
}

int QX_STDCALL QX_PLAYER_OneByOne(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::OneByOne);
}

// Fast and Slow skip the state table and go straight to the file engine.
int QX_STDCALL QX_PLAYER_Fast(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::Fast);
}

int QX_STDCALL QX_PLAYER_Slow(QX_PLAYER_Handle h) {
    return Players().Call(h, &CPlayer::Slow);
}

// percent outside 0..100 is refused with INVALID_ARG before any state check.
int QX_STDCALL QX_PLAYER_SetPlayPos(QX_PLAYER_Handle h, int percent) {
    return Players().Call(h, &CPlayer::SetPlayPos, percent);
}

int QX_STDCALL QX_PLAYER_GetPlayPos(QX_PLAYER_Handle h, int* percent) {
    return Players().Call(h, &CPlayer::GetPlayPos, percent);
}

int QX_STDCALL QX_PLAYER_GetFileAttr(QX_PLAYER_Handle h, QX_PLAYER_FileAttr* out) {
    return Players().Call(h, &CPlayer::GetFileAttr, out);
}

int QX_STDCALL QX_PLAYER_SetPlayBackAttr(QX_PLAYER_Handle h, int length, int follow) {
    return Players().Call(h, &CPlayer::SetPlayBackAttr, length, follow);
}

int QX_STDCALL QX_PLAYER_GetPlayBackAttr(QX_PLAYER_Handle h, QX_PLAYER_PlayBackAttr* out) {
    return Players().Call(h, &CPlayer::GetPlayBackAttr, out);
}

// For direction 0 or 1 CPlayer returns -1; any other value gives INVALID_ARG.
int QX_STDCALL QX_PLAYER_SetPlayeDirection(QX_PLAYER_Handle h, int direction) {
    return Players().Call(h, &CPlayer::SetPlayDirection, direction);
}

// *size must be at least 15178806 on entry. The call is refused on the engine thread, because the
// picture it waits for would never arrive.
int QX_STDCALL QX_PLAYER_SnapBMP(QX_PLAYER_Handle h, uint8_t* buffer, int* size) {
    return Players().Call(h, &CPlayer::SnapBmp, buffer, size);
}

// *size must be at least 7589376 and quality within 1..100.
int QX_STDCALL QX_PLAYER_SnapJPEG(QX_PLAYER_Handle h, uint8_t* buffer, int* size, int quality) {
    return Players().Call(h, &CPlayer::SnapJpeg, buffer, size, quality);
}

int QX_STDCALL QX_PLAYER_GetState(QX_PLAYER_Handle h, int type, int* value) {
    return Players().Call(h, &CPlayer::GetState, type, value);
}

int QX_STDCALL QX_PLAYER_SetMute(QX_PLAYER_Handle h, int kind, int mute) {
    return Players().Call(h, &CPlayer::SetMute, kind, mute);
}

int QX_STDCALL QX_PLAYER_GetMute(QX_PLAYER_Handle h, int kind, int* mute) {
    return Players().Call(h, &CPlayer::GetMute, kind, mute);
}

int QX_STDCALL QX_PLAYER_SetVolume(QX_PLAYER_Handle h, int kind, int left, int right) {
    return Players().Call(h, &CPlayer::SetVolume, kind, left, right);
}

int QX_STDCALL QX_PLAYER_GetVolume(QX_PLAYER_Handle h, int kind, int* left, int* right) {
    return Players().Call(h, &CPlayer::GetVolume, kind, left, right);
}

int QX_STDCALL QX_PLAYER_EnhanceImage(QX_PLAYER_Handle h, int enable, int level) {
    return Players().Call(h, &CPlayer::EnhanceImage, enable, level);
}

int QX_STDCALL QX_PLAYER_GetEnhanceState(QX_PLAYER_Handle h, int* enable, int* level) {
    return Players().Call(h, &CPlayer::GetEnhanceState, enable, level);
}

int QX_STDCALL QX_PLAYER_SetWatermarkKey(QX_PLAYER_Handle h, int enable, const char* key) {
    return Players().Call(h, &CPlayer::SetWatermarkKey, enable, key);
}

int QX_STDCALL QX_PLAYER_EnableWatermarkOSD(QX_PLAYER_Handle h, int enable) {
    return Players().Call(h, &CPlayer::EnableWatermarkOsd, enable);
}

int QX_STDCALL QX_PLAYER_EnableWatermarkLOG(QX_PLAYER_Handle h, int enable, const char* path) {
    return Players().Call(h, &CPlayer::EnableWatermarkLog, enable, path);
}

}  // extern "C"
