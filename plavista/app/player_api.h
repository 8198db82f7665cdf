// The calls the player window makes into the player library, as one
// interface: the program passes the library's functions (DllPlayer), tests a
// recording stand-in.
#pragma once

#include "qx_player.h"

namespace plavista {

class PlayerApi {
public:
    virtual ~PlayerApi() = default;
    virtual int Initialize(QX_PLAYER_Handle* handle) = 0;
    virtual int Uninitialize(QX_PLAYER_Handle h) = 0;
    virtual int SetStateCallBack(QX_PLAYER_Handle h, QX_PLAYER_StateCallBackFn fn, void* user) = 0;
    virtual int GetVolume(QX_PLAYER_Handle h, int kind, int* left, int* right) = 0;
    virtual int SetVolume(QX_PLAYER_Handle h, int kind, int left, int right) = 0;
    virtual int SetMute(QX_PLAYER_Handle h, int kind, int mute) = 0;
    virtual int SetWatermarkKey(QX_PLAYER_Handle h, int enable, const char* key) = 0;
    virtual int EnableWatermarkOSD(QX_PLAYER_Handle h, int enable) = 0;
    virtual int EnableWatermarkLOG(QX_PLAYER_Handle h, int enable, const char* path) = 0;
    virtual int GetMediaAttr(QX_PLAYER_Handle h, int kind, void* attr) = 0;
    virtual int SetMediaAttr(QX_PLAYER_Handle h, int kind, const void* attr) = 0;
    virtual int SetDrawWnd(QX_PLAYER_Handle h, HWND window) = 0;
    virtual int OpenFile(QX_PLAYER_Handle h, const char* path) = 0;
    virtual int CloseFile(QX_PLAYER_Handle h) = 0;
    virtual int GetFileAttr(QX_PLAYER_Handle h, QX_PLAYER_FileAttr* out) = 0;
    virtual int Play(QX_PLAYER_Handle h) = 0;
    virtual int Stop(QX_PLAYER_Handle h) = 0;
    virtual int Pause(QX_PLAYER_Handle h) = 0;
    virtual int OneByOne(QX_PLAYER_Handle h) = 0;
    virtual int Fast(QX_PLAYER_Handle h) = 0;
    virtual int Slow(QX_PLAYER_Handle h) = 0;
    virtual int SetPlayPos(QX_PLAYER_Handle h, int percent) = 0;
    virtual int GetPlayPos(QX_PLAYER_Handle h, int* percent) = 0;
    virtual int SnapBMP(QX_PLAYER_Handle h, uint8_t* buffer, int* size) = 0;
    virtual int GetState(QX_PLAYER_Handle h, int type, int* value) = 0;
};

// The player library itself.
class DllPlayer : public PlayerApi {
public:
    int Initialize(QX_PLAYER_Handle* handle) override;
    int Uninitialize(QX_PLAYER_Handle h) override;
    int SetStateCallBack(QX_PLAYER_Handle h, QX_PLAYER_StateCallBackFn fn, void* user) override;
    int GetVolume(QX_PLAYER_Handle h, int kind, int* left, int* right) override;
    int SetVolume(QX_PLAYER_Handle h, int kind, int left, int right) override;
    int SetMute(QX_PLAYER_Handle h, int kind, int mute) override;
    int SetWatermarkKey(QX_PLAYER_Handle h, int enable, const char* key) override;
    int EnableWatermarkOSD(QX_PLAYER_Handle h, int enable) override;
    int EnableWatermarkLOG(QX_PLAYER_Handle h, int enable, const char* path) override;
    int GetMediaAttr(QX_PLAYER_Handle h, int kind, void* attr) override;
    int SetMediaAttr(QX_PLAYER_Handle h, int kind, const void* attr) override;
    int SetDrawWnd(QX_PLAYER_Handle h, HWND window) override;
    int OpenFile(QX_PLAYER_Handle h, const char* path) override;
    int CloseFile(QX_PLAYER_Handle h) override;
    int GetFileAttr(QX_PLAYER_Handle h, QX_PLAYER_FileAttr* out) override;
    int Play(QX_PLAYER_Handle h) override;
    int Stop(QX_PLAYER_Handle h) override;
    int Pause(QX_PLAYER_Handle h) override;
    int OneByOne(QX_PLAYER_Handle h) override;
    int Fast(QX_PLAYER_Handle h) override;
    int Slow(QX_PLAYER_Handle h) override;
    int SetPlayPos(QX_PLAYER_Handle h, int percent) override;
    int GetPlayPos(QX_PLAYER_Handle h, int* percent) override;
    int SnapBMP(QX_PLAYER_Handle h, uint8_t* buffer, int* size) override;
    int GetState(QX_PLAYER_Handle h, int type, int* value) override;
};

}  // namespace plavista
