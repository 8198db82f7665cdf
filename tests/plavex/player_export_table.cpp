/*
 * Builds the table of every handle-taking player export except the release, which the null-handle
 * test runs. Each entry pairs the export's name with a lambda that calls it with the handle it is
 * given and with fixed arguments. Every output is pointed at the one int32_t scratch pointer the
 * lambda is handed. Bytes and Record only reinterpret that pointer as the byte buffer or record
 * type an export expects, so a single scratch area serves all entries. The table returns a fresh
 * vector on each call, and its order is the order in which the exports run.
 */
#include "player_export_table.h"

namespace plavextest {
namespace {

// Same address as the scratch int32_t, seen as bytes for exports that take a data or image buffer;
// nothing is copied.
uint8_t* Bytes(int32_t* out) {
    return reinterpret_cast<uint8_t*>(out);
}

// Same address again, seen as the record type T that an attribute or caps getter fills.
template <class T>
T* Record(int32_t* out) {
    return reinterpret_cast<T*>(out);
}

}  // namespace

// Holds 39 entries, matching the count that EveryHandleFunctionRefusesANullHandle asserts; an
// export added here must also raise that count.
std::vector<PlayerCase> PlayerHandleCalls() {
    return {
        {"QX_PLAYER_SetDrawWnd",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SetDrawWnd(h, nullptr); }},
        {"QX_PLAYER_SetStateCallBack",
         [](QX_PLAYER_Handle h, int32_t* o) {
             // Null callback and user pointer: with a null handle these three setters are reached
             // with nothing else to check, so the returned code is compared as-is.
             return QX_PLAYER_SetStateCallBack(h, nullptr, nullptr);
         }},
        {"QX_PLAYER_SetDecCallBack",
         [](QX_PLAYER_Handle h, int32_t* o) {
             return QX_PLAYER_SetDecCallBack(h, nullptr, nullptr);
         }},
        {"QX_PLAYER_SetPostDrawCallBack",
         [](QX_PLAYER_Handle h, int32_t* o) {
             return QX_PLAYER_SetPostDrawCallBack(h, nullptr, nullptr);
         }},
        {"QX_PLAYER_Play", [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_Play(h); }},
        {"QX_PLAYER_Stop", [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_Stop(h); }},
        {"QX_PLAYER_InputVideoData",
         [](QX_PLAYER_Handle h, int32_t* o) {
             // Length 4 is nonzero and below the video limit that StateRefusalsInIdle finds
             // (7558399 passes, 7558400 is BAD), so the buffer arguments are ones a live handle
             // would accept.
             return QX_PLAYER_InputVideoData(h, Bytes(o), 4, 0, 0);
         }},
        {"QX_PLAYER_InputAudioData",
         [](QX_PLAYER_Handle h, int32_t* o) {
             // Length 8 is likewise inside the audio range, where 7679 passes the size check and
             // 7680 is refused.
             return QX_PLAYER_InputAudioData(h, Bytes(o), 8, 0, 0);
         }},
        {"QX_PLAYER_StartRecord",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_StartRecord(h, "x", 4, 0); }},
        {"QX_PLAYER_StopRecord",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_StopRecord(h); }},
        {"QX_PLAYER_StartTalk",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_StartTalk(h, nullptr, nullptr); }},
        {"QX_PLAYER_StopTalk",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_StopTalk(h); }},
        {"QX_PLAYER_SetMediaAttr",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SetMediaAttr(h, 0, Bytes(o)); }},
        {"QX_PLAYER_GetMediaAttr",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_GetMediaAttr(h, 0, Bytes(o)); }},
        {"QX_PLAYER_GetMediaCaps",
         [](QX_PLAYER_Handle h, int32_t* o) {
             // Only the video caps record is given; the two audio records stay null, as the API
             // test shows with all three null.
             return QX_PLAYER_GetMediaCaps(h, Record<QX_PLAYER_VideoCaps>(o), nullptr, nullptr);
         }},
        {"QX_PLAYER_OpenFile",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_OpenFile(h, "x"); }},
        {"QX_PLAYER_CloseFile",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_CloseFile(h); }},
        {"QX_PLAYER_Pause", [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_Pause(h); }},
        {"QX_PLAYER_OneByOne",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_OneByOne(h); }},
        {"QX_PLAYER_Fast", [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_Fast(h); }},
        {"QX_PLAYER_Slow", [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_Slow(h); }},
        {"QX_PLAYER_SetPlayPos",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SetPlayPos(h, 5); }},
        {"QX_PLAYER_GetPlayPos",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_GetPlayPos(h, o); }},
        {"QX_PLAYER_GetFileAttr",
         [](QX_PLAYER_Handle h, int32_t* o) {
             // The file record is written into the scratch area through Record.
             return QX_PLAYER_GetFileAttr(h, Record<QX_PLAYER_FileAttr>(o));
         }},
        {"QX_PLAYER_SetPlayBackAttr",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SetPlayBackAttr(h, 1, 1); }},
        {"QX_PLAYER_GetPlayBackAttr",
         [](QX_PLAYER_Handle h, int32_t* o) {
             // The playback record is filled the same way; SetPlayBackAttr above takes plain
             // values and writes nothing.
             return QX_PLAYER_GetPlayBackAttr(h, Record<QX_PLAYER_PlayBackAttr>(o));
         }},
        {"QX_PLAYER_SetPlayeDirection",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SetPlayeDirection(h, 0); }},
        {"QX_PLAYER_SnapBMP",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SnapBMP(h, Bytes(o), o); }},
        {"QX_PLAYER_SnapJPEG",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SnapJPEG(h, Bytes(o), o, 50); }},
        {"QX_PLAYER_GetState",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_GetState(h, 0, o); }},
        {"QX_PLAYER_SetMute",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SetMute(h, 0, 0); }},
        {"QX_PLAYER_GetMute",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_GetMute(h, 0, o); }},
        {"QX_PLAYER_SetVolume",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SetVolume(h, 0, 1, 1); }},
        {"QX_PLAYER_GetVolume",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_GetVolume(h, 0, o, o); }},
        {"QX_PLAYER_EnhanceImage",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_EnhanceImage(h, 1, 1); }},
        {"QX_PLAYER_GetEnhanceState",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_GetEnhanceState(h, o, o); }},
        {"QX_PLAYER_SetWatermarkKey",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_SetWatermarkKey(h, 1, "k"); }},
        {"QX_PLAYER_EnableWatermarkOSD",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_EnableWatermarkOSD(h, 1); }},
        {"QX_PLAYER_EnableWatermarkLOG",
         [](QX_PLAYER_Handle h, int32_t* o) { return QX_PLAYER_EnableWatermarkLOG(h, 1, "p"); }},
    };
}

}  // namespace plavextest
