// The calls the player window makes into the player library, as one
// interface: the program passes the library's functions (DllPlayer), tests a
// recording stand-in.
#pragma once

#include "qx_player.h"

namespace plavista {

// Every call of the interface, once, as M(name, parameters); each returns
// the library's int result.
#define PLAVISTA_PLAYER_CALLS(M)                                                        \
    M(Initialize, (QX_PLAYER_Handle * handle))                                          \
    M(Uninitialize, (QX_PLAYER_Handle h))                                               \
    M(SetStateCallBack, (QX_PLAYER_Handle h, QX_PLAYER_StateCallBackFn fn, void* user)) \
    M(GetVolume, (QX_PLAYER_Handle h, int kind, int* left, int* right))                 \
    M(SetVolume, (QX_PLAYER_Handle h, int kind, int left, int right))                   \
    M(SetMute, (QX_PLAYER_Handle h, int kind, int mute))                                \
    M(SetWatermarkKey, (QX_PLAYER_Handle h, int enable, const char* key))               \
    M(EnableWatermarkOSD, (QX_PLAYER_Handle h, int enable))                             \
    M(EnableWatermarkLOG, (QX_PLAYER_Handle h, int enable, const char* path))           \
    M(GetMediaAttr, (QX_PLAYER_Handle h, int kind, void* attr))                         \
    M(SetMediaAttr, (QX_PLAYER_Handle h, int kind, const void* attr))                   \
    M(SetDrawWnd, (QX_PLAYER_Handle h, HWND window))                                    \
    M(OpenFile, (QX_PLAYER_Handle h, const char* path))                                 \
    M(CloseFile, (QX_PLAYER_Handle h))                                                  \
    M(GetFileAttr, (QX_PLAYER_Handle h, QX_PLAYER_FileAttr * out))                      \
    M(Play, (QX_PLAYER_Handle h))                                                       \
    M(Stop, (QX_PLAYER_Handle h))                                                       \
    M(Pause, (QX_PLAYER_Handle h))                                                      \
    M(OneByOne, (QX_PLAYER_Handle h))                                                   \
    M(Fast, (QX_PLAYER_Handle h))                                                       \
    M(Slow, (QX_PLAYER_Handle h))                                                       \
    M(SetPlayPos, (QX_PLAYER_Handle h, int percent))                                    \
    M(GetPlayPos, (QX_PLAYER_Handle h, int* percent))                                   \
    M(SnapBMP, (QX_PLAYER_Handle h, uint8_t * buffer, int* size))                       \
    M(GetState, (QX_PLAYER_Handle h, int type, int* value))

// Turns one list entry into a pure virtual member. M(Play, (QX_PLAYER_Handle h)) becomes virtual
// int Play (QX_PLAYER_Handle h) = 0;. The parameter list keeps its parentheses, so it is pasted
// whole after the name.
#define PLAVISTA_PLAYER_PURE(name, parameters) virtual int name parameters = 0;
// Turns the same entry into a declaration marked override. Each call declared this way still needs
// a definition of its own elsewhere.
#define PLAVISTA_PLAYER_OVERRIDE(name, parameters) int name parameters override;
// Declares every call in a class that carries them all out.
#define PLAVISTA_PLAYER_OVERRIDES PLAVISTA_PLAYER_CALLS(PLAVISTA_PLAYER_OVERRIDE)

// Adding one entry to PLAVISTA_PLAYER_CALLS makes it pure here and declares it in every class that
// uses PLAVISTA_PLAYER_OVERRIDES. Because the call is pure, a class that declares none of the
// calls cannot be instantiated.
class PlayerApi {
public:
    // The destructor is virtual, so deleting an implementation through a PlayerApi pointer runs
    // the derived destructor.
    virtual ~PlayerApi() = default;
    PLAVISTA_PLAYER_CALLS(PLAVISTA_PLAYER_PURE)
};

// The player library itself.
class DllPlayer : public PlayerApi {
public:
    // Declares all the calls; their definitions are not in this header.
    PLAVISTA_PLAYER_OVERRIDES
};

}  // namespace plavista
