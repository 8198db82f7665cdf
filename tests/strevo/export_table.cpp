/*
 * Builds a table of named calls, one per exported handle function, that the handle tests can run
 * against any handle. Each entry pairs an export's name with a lambda that takes the handle and a
 * caller's int32_t scratch array, `o`, and calls that export with fixed arguments, some of them
 * null, zero or negative. Every output an export writes, whether plain integers, a player handle,
 * picture bytes or records, lands in that one scratch array. The caller supplies the handle and
 * must size the array for the largest record any entry writes through it.
 */
#include "export_table.h"

namespace strevotest {
namespace {

// Views the int32_t scratch as a `T`, so a call that fills or reads a record uses the caller's
// array as its storage; the array must hold a whole `T` from `out` on.
template <class T>
T* Record(int32_t* out) {
    return reinterpret_cast<T*>(out);
}

// Takes every event and returns 0, so `SetEventCallBack` gets a non-null function without any
// state behind it.
int QX_STDCALL IgnoreEvent(int32_t, int32_t, void*, int32_t, void*) {
    return 0;
}

}  // namespace

// Returns the entries in the order listed; the name string of each is the export that entry calls.
std::vector<StrevoCase> HandleCallsButRelease() {
    return {
        {"QX_STRKIT_SetEventCallBack",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // Channel 0 and a null user value; only the function is needed for the call.
             return QX_STRKIT_SetEventCallBack(h, 0, IgnoreEvent, nullptr);
         }},
        {"QX_STRKIT_SetDrawCallBack",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // Passes a null draw function and a null user value on channel 0.
             return QX_STRKIT_SetDrawCallBack(h, 0, nullptr, nullptr);
         }},
        {"QX_STRKIT_GetPlayerHandle",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // The player handle is written into the scratch array's storage.
             return QX_STRKIT_GetPlayerHandle(h, Record<QX_PLAYER_Handle>(o));
         }},
        {"QX_STRKIT_SetUrl",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_SetUrl(h, "http://1.2.3.4/1"); }},
        {"QX_STRKIT_Connect", [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_Connect(h); }},
        {"QX_STRKIT_Pause", [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_Pause(h, 0); }},
        {"QX_STRKIT_Resume", [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_Resume(h, 0); }},
        {"QX_STRKIT_DisConnect",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_DisConnect(h); }},
        {"QX_STRKIT_GetState",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetState(h, 0, o); }},
        {"QX_STRKIT_GetPicInfo",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetPicInfo(h, o, o + 1); }},
        {"QX_STRKIT_GetBitRate",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetBitRate(h, o); }},
        {"QX_STRKIT_GetFrameRate",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetFrameRate(h, o); }},
        {"QX_STRKIT_SetWnd",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_SetWnd(h, nullptr); }},
        {"QX_STRKIT_Talk", [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_Talk(h, 0); }},
        {"QX_STRKIT_CloseTalk",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_CloseTalk(h); }},
        {"QX_STRKIT_SetMute",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_SetMute(h, 9, 9); }},
        {"QX_STRKIT_GetMute",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetMute(h, 0, o); }},
        {"QX_STRKIT_SetVolume",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_SetVolume(h, 9, -1); }},
        {"QX_STRKIT_GetVolume",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetVolume(h, 0, o); }},
        {"QX_STRKIT_Rec",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_Rec(h, "C:\\r.avi", 4, 0); }},
        {"QX_STRKIT_StopRec", [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_StopRec(h); }},
        {"QX_STRKIT_Snap",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // The byte buffer starts at `o + 1`, leaving `o[0]` for the call's int32_t output, so
             // the two never share a slot.
             return QX_STRKIT_Snap(h, 1, Record<uint8_t>(o + 1), o, 50);
         }},
        {"QX_STRKIT_OpenFile",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_OpenFile(h, "C:\\r.avi"); }},
        {"QX_STRKIT_PlayBack",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_PlayBack(h); }},
        {"QX_STRKIT_PlayBackPause",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_PlayBackPause(h); }},
        {"QX_STRKIT_PlayBackStop",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_PlayBackStop(h); }},
        {"QX_STRKIT_SetPlayPos",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_SetPlayPos(h, -1); }},
        {"QX_STRKIT_GetPlayPos",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetPlayPos(h, o); }},
        {"QX_STRKIT_EnhanceImage",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_EnhanceImage(h, 1, 1); }},
        {"QX_STRKIT_GetEnhance",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetEnhance(h, o, o); }},
        {"QX_STRKIT_GetMdAttr",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // The records and the int32_t output both point at `o`, so whatever the export writes
             // to one overwrites the other.
             return QX_STRKIT_GetMdAttr(h, Record<QX_STRKIT_DetectAttr>(o), o);
         }},
        {"QX_STRKIT_GetDetectedAttr",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // Like the entry above, for detection kind 1: the records and the count share the
             // scratch array's storage.
             return QX_STRKIT_GetDetectedAttr(h, 1, Record<QX_STRKIT_DetectAttr>(o), o);
         }},
        {"QX_STRKIT_SetMdAttr",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // Hands the scratch array to the export as a single record to send, count 1.
             return QX_STRKIT_SetMdAttr(h, Record<QX_STRKIT_DetectAttr>(o), 1);
         }},
        {"QX_STRKIT_SetDetectedAttr",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // Detection kind 1, one record read from the scratch array.
             return QX_STRKIT_SetDetectedAttr(h, 1, Record<QX_STRKIT_DetectAttr>(o), 1);
         }},
        {"QX_STRKIT_SetDisplayAttr",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // The record count is 0 here, so the export is given the array with no records to
             // read.
             return QX_STRKIT_SetDisplayAttr(h, 0, Record<QX_STRKIT_DetectAttr>(o), 0);
         }},
        {"QX_STRKIT_GetPrePointInfo",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GetPrePointInfo(h, nullptr); }},
        {"QX_STRKIT_GotoPrePoint",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_GotoPrePoint(h, 1); }},
        {"QX_STRKIT_SetPrePoint",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // The preset handed to the export is whatever the scratch array holds.
             return QX_STRKIT_SetPrePoint(h, Record<QX_STRKIT_PresetPoint>(o));
         }},
        {"QX_STRKIT_StartCruise",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_StartCruise(h, 1); }},
        {"QX_STRKIT_PTZRun", [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_PTZRun(h, 1); }},
        {"QX_STRKIT_StopPTZ", [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_StopPTZ(h); }},
        {"QX_STRKIT_Home", [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_Home(h); }},
        {"QX_STRKIT_InputDrawData",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_InputDrawData(h, o, 1, 1); }},
        {"QX_STRKIT_ClearDrawData",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_ClearDrawData(h, "a", 1); }},
        {"QX_STRKIT_SelectPic",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_SelectPic(h, 1, 1); }},
        {"QX_STRKIT_MouseMove",
         [](QX_STRKIT_Handle h, int32_t* o) {
             // Seven fixed coordinates and flags follow the handle; the last two are 9 and 9.
             return QX_STRKIT_MouseMove(h, 1, 1, 1, 0, 0, 9, 9);
         }},
        {"QX_STRKIT_EnablePic",
         [](QX_STRKIT_Handle h, int32_t* o) { return QX_STRKIT_EnablePic(h, "a", 1, 1); }},
    };
}

}  // namespace strevotest
