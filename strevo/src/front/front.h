// The streaming library's calls behind its exported functions, each on the
// context of one handle. Exports reach them only through Contexts().Call,
// which checks the handle first, so every call here has a live context.
#pragma once

#include "context/stream_context.h"
#include "platform/export_call.h"
#include "qx_strkit.h"

namespace strevo::front {

// The live contexts of the library: NULL_HANDLE for a NULL or unknown
// handle, NO_MEMORY for an allocation that failed inside a call,
// INVALID_ARG for any other fault inside.
plat::ExportedHandles<StreamSdkContext>& Contexts();
// A new context, registered, and the library log started: 0, or
// PART with *out NULL.
int32_t OpenContext(QX_STRKIT_Handle* out);
// Stops a playing file and frees the context (kept, with PART, when no
// player can be made); NULL_HANDLE for a handle that names none, a second
// release included.
int32_t CloseContext(QX_STRKIT_Handle handle);
// The part factory of contexts made from now on; NULL goes back to the
// library's own. For tests.
void UsePartFactory(PartFactory factory);

// Handle and callbacks.
int32_t SetEventCallBack(StreamSdkContext& context, int32_t channel, QX_STRKIT_EventCallBackFn fn,
                         void* user);
int32_t SetDrawCallBack(StreamSdkContext& context, int32_t channel, QX_STRKIT_DrawCallBackFn fn,
                        void* user);
int32_t GetPlayerHandle(StreamSdkContext& context, QX_PLAYER_Handle* out);

// Live session.
int32_t SetUrl(StreamSdkContext& context, const char* url);
int32_t Connect(StreamSdkContext& context);
int32_t Pause(StreamSdkContext& context, int32_t media);
int32_t Resume(StreamSdkContext& context, int32_t media);
int32_t DisConnect(StreamSdkContext& context);
int32_t GetState(StreamSdkContext& context, int32_t kind, int32_t* state);
int32_t GetPicInfo(StreamSdkContext& context, int32_t* height, int32_t* width);
int32_t GetBitRate(StreamSdkContext& context, int32_t* kbps);
int32_t GetFrameRate(StreamSdkContext& context, int32_t* fps);
int32_t SetWnd(StreamSdkContext& context, HWND window);

// Sound, talk, recording and snapshots.
int32_t Talk(StreamSdkContext& context, int32_t reserved);
int32_t CloseTalk(StreamSdkContext& context);
int32_t SetMute(StreamSdkContext& context, int32_t kind, int32_t soundOn);
int32_t GetMute(StreamSdkContext& context, int32_t kind, int32_t* soundOn);
int32_t SetVolume(StreamSdkContext& context, int32_t kind, int32_t volume);
int32_t GetVolume(StreamSdkContext& context, int32_t kind, int32_t* volume);
int32_t Rec(StreamSdkContext& context, const char* path, int32_t format, int32_t mode);
int32_t StopRec(StreamSdkContext& context);
int32_t Snap(StreamSdkContext& context, int32_t format, uint8_t* buffer, int32_t* size,
             int32_t quality);

// Playback of a recorded file.
int32_t OpenFile(StreamSdkContext& context, const char* path);
int32_t PlayBack(StreamSdkContext& context);
int32_t PlayBackPause(StreamSdkContext& context);
int32_t PlayBackStop(StreamSdkContext& context);
int32_t SetPlayPos(StreamSdkContext& context, int32_t percent);
int32_t GetPlayPos(StreamSdkContext& context, int32_t* percent);
int32_t EnhanceImage(StreamSdkContext& context, int32_t enable, int32_t level);
int32_t GetEnhance(StreamSdkContext& context, int32_t* enable, int32_t* level);

// Camera commands.
int32_t GetDetectedAttr(StreamSdkContext& context, int32_t kind, QX_STRKIT_DetectAttr* records,
                        int32_t* count);
int32_t GetMdAttr(StreamSdkContext& context, QX_STRKIT_DetectAttr* regions, int32_t* count);
int32_t SetDetectedAttr(StreamSdkContext& context, int32_t kind,
                        const QX_STRKIT_DetectAttr* records, int32_t count);
int32_t SetMdAttr(StreamSdkContext& context, const QX_STRKIT_DetectAttr* regions, int32_t count);
int32_t SetDisplayAttr(StreamSdkContext& context, int32_t kind,
                       const QX_STRKIT_DetectAttr* settings, int32_t reserved);
int32_t GetPrePointInfo(StreamSdkContext& context, void* reserved);
int32_t GotoPrePoint(StreamSdkContext& context, int32_t number);
int32_t SetPrePoint(StreamSdkContext& context, const QX_STRKIT_PresetPoint* preset);
int32_t StartCruise(StreamSdkContext& context, int32_t mode);
int32_t PTZRun(StreamSdkContext& context, int32_t direction);
int32_t StopPTZ(StreamSdkContext& context);
int32_t Home(StreamSdkContext& context);

// Overlay drawing.
int32_t InputDrawData(StreamSdkContext& context, const void* items, int32_t count, int32_t list);
int32_t ClearDrawData(StreamSdkContext& context, const char* name, int32_t what);
int32_t SelectPic(StreamSdkContext& context, int32_t x, int32_t y);
int32_t MouseMove(StreamSdkContext& context, int32_t buttons, int32_t x, int32_t y, int32_t left,
                  int32_t top, int32_t right, int32_t bottom);
int32_t EnablePic(StreamSdkContext& context, const char* name, int32_t enable, int32_t list);

}  // namespace strevo::front
