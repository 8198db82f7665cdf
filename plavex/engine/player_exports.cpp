// The exported player interface: argument checks that need no player, then
// a call into the player object behind the handle.
#include <cstring>

#include "player.h"
#include "qx_player.h"

using plavex::CPlayer;

namespace {

const char kPlayerVersion[] = "1.0.1.15";

template <typename Fn>
int WithPlayer(QX_PLAYER_Handle handle, Fn fn) {
    CPlayer* player = CPlayer::FromHandle(handle);
    return player == nullptr ? QX_PLAYER_ERR_NULL_PTR : fn(*player);
}

}  // namespace

extern "C" {

int QX_STDCALL QX_PLAYER_Initialize(QX_PLAYER_Handle* handle) {
    if (handle == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    CPlayer* player = nullptr;
    const int result = CPlayer::Create(plavex::DefaultPartFactory(), &player);
    *handle = player;
    return result;
}

int QX_STDCALL QX_PLAYER_Uninitialize(QX_PLAYER_Handle handle) {
    return CPlayer::Destroy(CPlayer::FromHandle(handle));
}

int QX_STDCALL QX_PLAYER_GetVersion(char** buffer) {
    if (buffer == nullptr || *buffer == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    std::memcpy(*buffer, kPlayerVersion, sizeof(kPlayerVersion));
    return 0;
}

int QX_STDCALL QX_PLAYER_SetDrawWnd(QX_PLAYER_Handle h, HWND window) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetDrawWnd(window); });
}

int QX_STDCALL QX_PLAYER_SetStateCallBack(QX_PLAYER_Handle h, QX_PLAYER_StateCallBackFn fn,
                                          void* user) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetStateCallBack(fn, user); });
}

int QX_STDCALL QX_PLAYER_SetDecCallBack(QX_PLAYER_Handle h, QX_PLAYER_DecCallBackFn fn,
                                        void* user) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetDecCallBack(fn, user); });
}

int QX_STDCALL QX_PLAYER_SetPostDrawCallBack(QX_PLAYER_Handle h, QX_PLAYER_PostDrawCallBackFn fn,
                                             void* user) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetPostDrawCallBack(fn, user); });
}

int QX_STDCALL QX_PLAYER_Play(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.Play(); });
}

int QX_STDCALL QX_PLAYER_Stop(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.Stop(); });
}

int QX_STDCALL QX_PLAYER_InputVideoData(QX_PLAYER_Handle h, const uint8_t* data, int length,
                                        uint32_t timeStampLow, uint32_t timeStampHigh) {
    return WithPlayer(
        h, [&](CPlayer& p) { return p.InputVideo(data, length, timeStampLow, timeStampHigh); });
}

int QX_STDCALL QX_PLAYER_InputAudioData(QX_PLAYER_Handle h, const uint8_t* data, int length,
                                        uint32_t timeStampLow, uint32_t timeStampHigh) {
    return WithPlayer(
        h, [&](CPlayer& p) { return p.InputAudio(data, length, timeStampLow, timeStampHigh); });
}

int QX_STDCALL QX_PLAYER_StartRecord(QX_PLAYER_Handle h, const char* path, int format, int mode) {
    return WithPlayer(h, [&](CPlayer& p) { return p.StartRecord(path, format, mode); });
}

int QX_STDCALL QX_PLAYER_StopRecord(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.StopRecord(); });
}

int QX_STDCALL QX_PLAYER_StartTalk(QX_PLAYER_Handle h, QX_PLAYER_TalkCallBackFn fn, void* user) {
    return WithPlayer(h, [&](CPlayer& p) { return p.StartTalk(fn, user); });
}

int QX_STDCALL QX_PLAYER_StopTalk(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.StopTalk(); });
}

int QX_STDCALL QX_PLAYER_SetMediaAttr(QX_PLAYER_Handle h, int kind, const void* attr) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetMediaAttr(kind, attr); });
}

int QX_STDCALL QX_PLAYER_GetMediaAttr(QX_PLAYER_Handle h, int kind, void* attr) {
    return WithPlayer(h, [&](CPlayer& p) { return p.GetMediaAttr(kind, attr); });
}

int QX_STDCALL QX_PLAYER_GetMediaCaps(QX_PLAYER_Handle h, QX_PLAYER_VideoCaps* video,
                                      QX_PLAYER_AudioCaps* audioDecode,
                                      QX_PLAYER_AudioCaps* talkEncode) {
    return WithPlayer(h,
                      [&](CPlayer& p) { return p.GetMediaCaps(video, audioDecode, talkEncode); });
}

int QX_STDCALL QX_PLAYER_OpenFile(QX_PLAYER_Handle h, const char* path) {
    return WithPlayer(h, [&](CPlayer& p) { return p.OpenFile(path); });
}

int QX_STDCALL QX_PLAYER_CloseFile(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.CloseFile(); });
}

int QX_STDCALL QX_PLAYER_Pause(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.Pause(); });
}

int QX_STDCALL QX_PLAYER_OneByOne(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.OneByOne(); });
}

int QX_STDCALL QX_PLAYER_Fast(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.Fast(); });
}

int QX_STDCALL QX_PLAYER_Slow(QX_PLAYER_Handle h) {
    return WithPlayer(h, [](CPlayer& p) { return p.Slow(); });
}

int QX_STDCALL QX_PLAYER_SetPlayPos(QX_PLAYER_Handle h, int percent) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetPlayPos(percent); });
}

int QX_STDCALL QX_PLAYER_GetPlayPos(QX_PLAYER_Handle h, int* percent) {
    return WithPlayer(h, [&](CPlayer& p) { return p.GetPlayPos(percent); });
}

int QX_STDCALL QX_PLAYER_GetFileAttr(QX_PLAYER_Handle h, QX_PLAYER_FileAttr* out) {
    return WithPlayer(h, [&](CPlayer& p) { return p.GetFileAttr(out); });
}

int QX_STDCALL QX_PLAYER_SetPlayBackAttr(QX_PLAYER_Handle h, int length, int follow) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetPlayBackAttr(length, follow); });
}

int QX_STDCALL QX_PLAYER_GetPlayBackAttr(QX_PLAYER_Handle h, QX_PLAYER_PlayBackAttr* out) {
    return WithPlayer(h, [&](CPlayer& p) { return p.GetPlayBackAttr(out); });
}

int QX_STDCALL QX_PLAYER_SetPlayeDirection(QX_PLAYER_Handle h, int direction) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetPlayDirection(direction); });
}

int QX_STDCALL QX_PLAYER_SnapBMP(QX_PLAYER_Handle h, uint8_t* buffer, int* size) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SnapBmp(buffer, size); });
}

int QX_STDCALL QX_PLAYER_SnapJPEG(QX_PLAYER_Handle h, uint8_t* buffer, int* size, int quality) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SnapJpeg(buffer, size, quality); });
}

int QX_STDCALL QX_PLAYER_GetState(QX_PLAYER_Handle h, int type, int* value) {
    return WithPlayer(h, [&](CPlayer& p) { return p.GetState(type, value); });
}

int QX_STDCALL QX_PLAYER_SetMute(QX_PLAYER_Handle h, int kind, int mute) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetMute(kind, mute); });
}

int QX_STDCALL QX_PLAYER_GetMute(QX_PLAYER_Handle h, int kind, int* mute) {
    return WithPlayer(h, [&](CPlayer& p) { return p.GetMute(kind, mute); });
}

int QX_STDCALL QX_PLAYER_SetVolume(QX_PLAYER_Handle h, int kind, int left, int right) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetVolume(kind, left, right); });
}

int QX_STDCALL QX_PLAYER_GetVolume(QX_PLAYER_Handle h, int kind, int* left, int* right) {
    return WithPlayer(h, [&](CPlayer& p) { return p.GetVolume(kind, left, right); });
}

int QX_STDCALL QX_PLAYER_EnhanceImage(QX_PLAYER_Handle h, int enable, int level) {
    return WithPlayer(h, [&](CPlayer& p) { return p.EnhanceImage(enable, level); });
}

int QX_STDCALL QX_PLAYER_GetEnhanceState(QX_PLAYER_Handle h, int* enable, int* level) {
    return WithPlayer(h, [&](CPlayer& p) { return p.GetEnhanceState(enable, level); });
}

int QX_STDCALL QX_PLAYER_SetWatermarkKey(QX_PLAYER_Handle h, int enable, const char* key) {
    return WithPlayer(h, [&](CPlayer& p) { return p.SetWatermarkKey(enable, key); });
}

int QX_STDCALL QX_PLAYER_EnableWatermarkOSD(QX_PLAYER_Handle h, int enable) {
    return WithPlayer(h, [&](CPlayer& p) { return p.EnableWatermarkOsd(enable); });
}

int QX_STDCALL QX_PLAYER_EnableWatermarkLOG(QX_PLAYER_Handle h, int enable, const char* path) {
    return WithPlayer(h, [&](CPlayer& p) { return p.EnableWatermarkLog(enable, path); });
}

}  // extern "C"
