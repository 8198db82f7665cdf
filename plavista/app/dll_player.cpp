// Straight calls into the player library.
#include "player_api.h"

namespace plavista {
// Each method passes its arguments straight to the like-named library function and returns its
// result unchanged. The handle filled here is the one every other method takes.
int DllPlayer::Initialize(QX_PLAYER_Handle* handle) {
    return QX_PLAYER_Initialize(handle);
}
int DllPlayer::Uninitialize(QX_PLAYER_Handle h) {
    return QX_PLAYER_Uninitialize(h);
}
// The callback and its user pointer go to the library as given; this class keeps neither.
int DllPlayer::SetStateCallBack(QX_PLAYER_Handle h, QX_PLAYER_StateCallBackFn fn, void* user) {
    return QX_PLAYER_SetStateCallBack(h, fn, user);
}
int DllPlayer::GetVolume(QX_PLAYER_Handle h, int kind, int* left, int* right) {
    return QX_PLAYER_GetVolume(h, kind, left, right);
}
int DllPlayer::SetVolume(QX_PLAYER_Handle h, int kind, int left, int right) {
    return QX_PLAYER_SetVolume(h, kind, left, right);
}
int DllPlayer::SetMute(QX_PLAYER_Handle h, int kind, int mute) {
    return QX_PLAYER_SetMute(h, kind, mute);
}
// key is forwarded as a raw pointer and is neither copied nor checked here.
int DllPlayer::SetWatermarkKey(QX_PLAYER_Handle h, int enable, const char* key) {
    return QX_PLAYER_SetWatermarkKey(h, enable, key);
}
int DllPlayer::EnableWatermarkOSD(QX_PLAYER_Handle h, int enable) {
    return QX_PLAYER_EnableWatermarkOSD(h, enable);
}
int DllPlayer::EnableWatermarkLOG(QX_PLAYER_Handle h, int enable, const char* path) {
    return QX_PLAYER_EnableWatermarkLOG(h, enable, path);
}
// attr is untyped, so its layout must be whatever the library expects for kind; the same holds for
// SetMediaAttr.
int DllPlayer::GetMediaAttr(QX_PLAYER_Handle h, int kind, void* attr) {
    return QX_PLAYER_GetMediaAttr(h, kind, attr);
}
int DllPlayer::SetMediaAttr(QX_PLAYER_Handle h, int kind, const void* attr) {
    return QX_PLAYER_SetMediaAttr(h, kind, attr);
}
int DllPlayer::SetDrawWnd(QX_PLAYER_Handle h, HWND window) {
    return QX_PLAYER_SetDrawWnd(h, window);
}
int DllPlayer::OpenFile(QX_PLAYER_Handle h, const char* path) {
    return QX_PLAYER_OpenFile(h, path);
}
int DllPlayer::CloseFile(QX_PLAYER_Handle h) {
    return QX_PLAYER_CloseFile(h);
}
int DllPlayer::GetFileAttr(QX_PLAYER_Handle h, QX_PLAYER_FileAttr* out) {
    return QX_PLAYER_GetFileAttr(h, out);
}
int DllPlayer::Play(QX_PLAYER_Handle h) {
    return QX_PLAYER_Play(h);
}
int DllPlayer::Stop(QX_PLAYER_Handle h) {
    return QX_PLAYER_Stop(h);
}
int DllPlayer::Pause(QX_PLAYER_Handle h) {
    return QX_PLAYER_Pause(h);
}
int DllPlayer::OneByOne(QX_PLAYER_Handle h) {
    return QX_PLAYER_OneByOne(h);
}
int DllPlayer::Fast(QX_PLAYER_Handle h) {
    return QX_PLAYER_Fast(h);
}
int DllPlayer::Slow(QX_PLAYER_Handle h) {
    return QX_PLAYER_Slow(h);
}
// percent is forwarded with no range check.
int DllPlayer::SetPlayPos(QX_PLAYER_Handle h, int percent) {
    return QX_PLAYER_SetPlayPos(h, percent);
}
int DllPlayer::GetPlayPos(QX_PLAYER_Handle h, int* percent) {
    return QX_PLAYER_GetPlayPos(h, percent);
}
// buffer and size go through exactly as the caller supplies them.
int DllPlayer::SnapBMP(QX_PLAYER_Handle h, uint8_t* buffer, int* size) {
    return QX_PLAYER_SnapBMP(h, buffer, size);
}
int DllPlayer::GetState(QX_PLAYER_Handle h, int type, int* value) {
    return QX_PLAYER_GetState(h, type, value);
}

}  // namespace plavista
