// The exported streaming interface: the handle is checked and one call of
// the library runs on its context; no exception leaves.
#include <cstring>

#include "front/front.h"

using strevo::front::Contexts;
namespace front = strevo::front;

namespace {

// Nine bytes with the terminating zero; GetVersion copies all nine, so the caller's buffer must
// hold at least that many.
constexpr char kVersion[] = "1.0.1.15";

}  // namespace

extern "C" {

// The only entry that makes a handle; every other entry here except GetVersion takes a handle this
// one wrote.
int32_t QX_STDCALL QX_STRKIT_Initialize(QX_STRKIT_Handle* out) {
    // Checked here, so a null out pointer fails before front::OpenContext is reached.
    if (out == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    return front::OpenContext(out);
}

int32_t QX_STDCALL QX_STRKIT_Uninitialize(QX_STRKIT_Handle handle) {
    // Goes to front::CloseContext directly, not through Contexts().Call, because this call ends
    // the handle rather than running one call on it.
    return front::CloseContext(handle);
}

int32_t QX_STDCALL QX_STRKIT_SetEventCallBack(QX_STRKIT_Handle handle, int32_t channel,
                                              QX_STRKIT_EventCallBackFn fn, void* user) {
    // The channel, the function and the user value go through unchanged; the front function
    // decides how they are stored.
    return Contexts().Call(handle, front::SetEventCallBack, channel, fn, user);
}

int32_t QX_STDCALL QX_STRKIT_SetDrawCallBack(QX_STRKIT_Handle handle, int32_t channel,
                                             QX_STRKIT_DrawCallBackFn fn, void* user) {
    // Forwarded the same way as the event callback: channel, function and user value, in that
    // order.
    return Contexts().Call(handle, front::SetDrawCallBack, channel, fn, user);
}

int32_t QX_STDCALL QX_STRKIT_GetVersion(char* buffer) {
    // No handle is involved, so this entry never touches the context table.
    if (buffer == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // Copies sizeof kVersion bytes, terminator included, whatever the buffer's real size.
    std::memcpy(buffer, kVersion, sizeof kVersion);
    return 0;
}

int32_t QX_STDCALL QX_STRKIT_GetPlayerHandle(QX_STRKIT_Handle handle, QX_PLAYER_Handle* out) {
    // The out pointer is handed on without a check here; any null check belongs to
    // front::GetPlayerHandle.
    return Contexts().Call(handle, front::GetPlayerHandle, out);
}

int32_t QX_STDCALL QX_STRKIT_SetUrl(QX_STRKIT_Handle handle, const char* url) {
    // The URL pointer is handed on unchecked, so a null URL reaches front::SetUrl as is.
    return Contexts().Call(handle, front::SetUrl, url);
}

int32_t QX_STDCALL QX_STRKIT_Connect(QX_STRKIT_Handle handle) {
    return Contexts().Call(handle, front::Connect);
}

int32_t QX_STDCALL QX_STRKIT_Pause(QX_STRKIT_Handle handle, int32_t media) {
    // The media value goes through as given, for Pause here and for Resume below.
    return Contexts().Call(handle, front::Pause, media);
}

int32_t QX_STDCALL QX_STRKIT_Resume(QX_STRKIT_Handle handle, int32_t media) {
    return Contexts().Call(handle, front::Resume, media);
}

int32_t QX_STDCALL QX_STRKIT_DisConnect(QX_STRKIT_Handle handle) {
    return Contexts().Call(handle, front::DisConnect);
}

int32_t QX_STDCALL QX_STRKIT_GetState(QX_STRKIT_Handle handle, int32_t kind, int32_t* state) {
    // kind chooses which state is read; its range is left to front::GetState.
    return Contexts().Call(handle, front::GetState, kind, state);
}

int32_t QX_STDCALL QX_STRKIT_GetPicInfo(QX_STRKIT_Handle handle, int32_t* height, int32_t* width) {
    return Contexts().Call(handle, front::GetPicInfo, height, width);
}

int32_t QX_STDCALL QX_STRKIT_GetBitRate(QX_STRKIT_Handle handle, int32_t* kbps) {
    // Bit rate and frame rate are separate entries over separate front functions.
    return Contexts().Call(handle, front::GetBitRate, kbps);
}

int32_t QX_STDCALL QX_STRKIT_GetFrameRate(QX_STRKIT_Handle handle, int32_t* fps) {
    return Contexts().Call(handle, front::GetFrameRate, fps);
}

int32_t QX_STDCALL QX_STRKIT_SetWnd(QX_STRKIT_Handle handle, HWND window) {
    // The window handle is handed on unchecked.
    return Contexts().Call(handle, front::SetWnd, window);
}

int32_t QX_STDCALL QX_STRKIT_Talk(QX_STRKIT_Handle handle, int32_t reserved) {
    // The reserved value is forwarded, not dropped, although Talk takes nothing else.
    return Contexts().Call(handle, front::Talk, reserved);
}

int32_t QX_STDCALL QX_STRKIT_CloseTalk(QX_STRKIT_Handle handle) {
    return Contexts().Call(handle, front::CloseTalk);
}

int32_t QX_STDCALL QX_STRKIT_SetMute(QX_STRKIT_Handle handle, int32_t kind, int32_t soundOn) {
    // The mute and volume setters and getters all carry the same kind argument through to front.
    return Contexts().Call(handle, front::SetMute, kind, soundOn);
}

int32_t QX_STDCALL QX_STRKIT_GetMute(QX_STRKIT_Handle handle, int32_t kind, int32_t* soundOn) {
    return Contexts().Call(handle, front::GetMute, kind, soundOn);
}

int32_t QX_STDCALL QX_STRKIT_SetVolume(QX_STRKIT_Handle handle, int32_t kind, int32_t volume) {
    return Contexts().Call(handle, front::SetVolume, kind, volume);
}

int32_t QX_STDCALL QX_STRKIT_GetVolume(QX_STRKIT_Handle handle, int32_t kind, int32_t* volume) {
    return Contexts().Call(handle, front::GetVolume, kind, volume);
}

int32_t QX_STDCALL QX_STRKIT_Rec(QX_STRKIT_Handle handle, const char* path, int32_t format,
                                 int32_t mode) {
    // Path, format and mode pass to front::Rec in that order.
    return Contexts().Call(handle, front::Rec, path, format, mode);
}

int32_t QX_STDCALL QX_STRKIT_StopRec(QX_STRKIT_Handle handle) {
    return Contexts().Call(handle, front::StopRec);
}

int32_t QX_STDCALL QX_STRKIT_Snap(QX_STRKIT_Handle handle, int32_t format, uint8_t* buffer,
                                  int32_t* size, int32_t quality) {
    // buffer is handed on as given, and size goes by pointer.
    return Contexts().Call(handle, front::Snap, format, buffer, size, quality);
}

int32_t QX_STDCALL QX_STRKIT_OpenFile(QX_STRKIT_Handle handle, const char* path) {
    return Contexts().Call(handle, front::OpenFile, path);
}

int32_t QX_STDCALL QX_STRKIT_PlayBack(QX_STRKIT_Handle handle) {
    // The three playback controls take only the handle.
    return Contexts().Call(handle, front::PlayBack);
}

int32_t QX_STDCALL QX_STRKIT_PlayBackPause(QX_STRKIT_Handle handle) {
    return Contexts().Call(handle, front::PlayBackPause);
}

int32_t QX_STDCALL QX_STRKIT_PlayBackStop(QX_STRKIT_Handle handle) {
    return Contexts().Call(handle, front::PlayBackStop);
}

int32_t QX_STDCALL QX_STRKIT_SetPlayPos(QX_STRKIT_Handle handle, int32_t percent) {
    // A negative percent is not rejected here; any range check is in front::SetPlayPos.
    return Contexts().Call(handle, front::SetPlayPos, percent);
}

int32_t QX_STDCALL QX_STRKIT_GetPlayPos(QX_STRKIT_Handle handle, int32_t* percent) {
    return Contexts().Call(handle, front::GetPlayPos, percent);
}

int32_t QX_STDCALL QX_STRKIT_EnhanceImage(QX_STRKIT_Handle handle, int32_t enable, int32_t level) {
    return Contexts().Call(handle, front::EnhanceImage, enable, level);
}

int32_t QX_STDCALL QX_STRKIT_GetEnhance(QX_STRKIT_Handle handle, int32_t* enable, int32_t* level) {
    return Contexts().Call(handle, front::GetEnhance, enable, level);
}

int32_t QX_STDCALL QX_STRKIT_GetMdAttr(QX_STRKIT_Handle handle, QX_STRKIT_DetectAttr* regions,
                                       int32_t* count) {
    // GetMdAttr goes to its own front function rather than to GetDetectedAttr with a kind.
    return Contexts().Call(handle, front::GetMdAttr, regions, count);
}

int32_t QX_STDCALL QX_STRKIT_GetDetectedAttr(QX_STRKIT_Handle handle, int32_t kind,
                                             QX_STRKIT_DetectAttr* records, int32_t* count) {
    return Contexts().Call(handle, front::GetDetectedAttr, kind, records, count);
}

int32_t QX_STDCALL QX_STRKIT_SetMdAttr(QX_STRKIT_Handle handle, const QX_STRKIT_DetectAttr* regions,
                                       int32_t count) {
    return Contexts().Call(handle, front::SetMdAttr, regions, count);
}

int32_t QX_STDCALL QX_STRKIT_SetDetectedAttr(QX_STRKIT_Handle handle, int32_t kind,
                                             const QX_STRKIT_DetectAttr* records, int32_t count) {
    return Contexts().Call(handle, front::SetDetectedAttr, kind, records, count);
}

int32_t QX_STDCALL QX_STRKIT_SetDisplayAttr(QX_STRKIT_Handle handle, int32_t kind,
                                            const QX_STRKIT_DetectAttr* settings,
                                            int32_t reserved) {
    // Unlike the other attribute entries, this one forwards a reserved value as well.
    return Contexts().Call(handle, front::SetDisplayAttr, kind, settings, reserved);
}

int32_t QX_STDCALL QX_STRKIT_GetPrePointInfo(QX_STRKIT_Handle handle, void* reserved) {
    // The reserved pointer goes through as an untyped value.
    return Contexts().Call(handle, front::GetPrePointInfo, reserved);
}

int32_t QX_STDCALL QX_STRKIT_GotoPrePoint(QX_STRKIT_Handle handle, int32_t number) {
    return Contexts().Call(handle, front::GotoPrePoint, number);
}

int32_t QX_STDCALL QX_STRKIT_SetPrePoint(QX_STRKIT_Handle handle,
                                         const QX_STRKIT_PresetPoint* preset) {
    return Contexts().Call(handle, front::SetPrePoint, preset);
}

int32_t QX_STDCALL QX_STRKIT_StartCruise(QX_STRKIT_Handle handle, int32_t mode) {
    return Contexts().Call(handle, front::StartCruise, mode);
}

int32_t QX_STDCALL QX_STRKIT_PTZRun(QX_STRKIT_Handle handle, int32_t direction) {
    // The direction value goes through unchanged; StopPTZ and Home take only the handle.
    return Contexts().Call(handle, front::PTZRun, direction);
}

int32_t QX_STDCALL QX_STRKIT_StopPTZ(QX_STRKIT_Handle handle) {
    return Contexts().Call(handle, front::StopPTZ);
}

int32_t QX_STDCALL QX_STRKIT_Home(QX_STRKIT_Handle handle) {
    return Contexts().Call(handle, front::Home);
}

int32_t QX_STDCALL QX_STRKIT_InputDrawData(QX_STRKIT_Handle handle, const void* items,
                                           int32_t count, int32_t list) {
    // items is untyped; count and list travel with it, and their meaning is left to front.
    return Contexts().Call(handle, front::InputDrawData, items, count, list);
}

int32_t QX_STDCALL QX_STRKIT_ClearDrawData(QX_STRKIT_Handle handle, const char* name,
                                           int32_t what) {
    return Contexts().Call(handle, front::ClearDrawData, name, what);
}

int32_t QX_STDCALL QX_STRKIT_SelectPic(QX_STRKIT_Handle handle, int32_t x, int32_t y) {
    return Contexts().Call(handle, front::SelectPic, x, y);
}

int32_t QX_STDCALL QX_STRKIT_MouseMove(QX_STRKIT_Handle handle, int32_t buttons, int32_t x,
                                       int32_t y, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom) {
    // The values go through in the order received: buttons, the point, then left, top, right,
    // bottom.
    return Contexts().Call(handle, front::MouseMove, buttons, x, y, left, top, right, bottom);
}

int32_t QX_STDCALL QX_STRKIT_EnablePic(QX_STRKIT_Handle handle, const char* name, int32_t enable,
                                       int32_t list) {
    return Contexts().Call(handle, front::EnablePic, name, enable, list);
}

}  // extern "C"
