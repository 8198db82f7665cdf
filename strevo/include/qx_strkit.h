/* Streaming library interface: one handle per camera channel; live stream,
 * camera commands, overlay drawing, recording, file playback and talk.
 * Every function is callee-cleans and returns 0 or a result code. */
#ifndef QX_STRKIT_H
#define QX_STRKIT_H

#include <stddef.h>
#include <stdint.h>

#include "qx_api.h"
#include "qx_player.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An opaque pointer. Callers only pass back what QX_STRKIT_Initialize wrote through its out
   parameter, until QX_STRKIT_Uninitialize. */
typedef void* QX_STRKIT_Handle;

/* Result codes. */
#define QX_STRKIT_ERR_NULL_HANDLE ((int32_t)0xA1868001)
/* Every code is written as a hexadecimal literal above INT32_MAX, so the (int32_t) cast makes each
   one negative on the two's-complement targets. Compare returned int32_t values with these names
   by equality. */
#define QX_STRKIT_ERR_NULL_PTR ((int32_t)0xA1868002)
#define QX_STRKIT_ERR_INVALID_ARG ((int32_t)0xA1868003)
#define QX_STRKIT_ERR_NOT_CONNECTED ((int32_t)0xA1868004)
#define QX_STRKIT_ERR_STATE ((int32_t)0xA1868005)
#define QX_STRKIT_ERR_NOT_ACTIVE ((int32_t)0xA1868006)
#define QX_STRKIT_ERR_STOPPED ((int32_t)0xA1868007)
#define QX_STRKIT_ERR_NO_URL ((int32_t)0xA1868008)
#define QX_STRKIT_ERR_NO_MEMORY ((int32_t)0xA1868009)
#define QX_STRKIT_ERR_NO_CALLBACK ((int32_t)0xA186800A)
#define QX_STRKIT_ERR_AUTH ((int32_t)0xA186800B)
#define QX_STRKIT_ERR_BUSY ((int32_t)0xA186800C)
/* The names group the codes from here on: thread and CGI requests, then the player and file
   playback, talk, audio and video input attributes, and drawing. */
#define QX_STRKIT_ERR_THREAD ((int32_t)0xA1868020)
#define QX_STRKIT_ERR_CGI ((int32_t)0xA1868021)
#define QX_STRKIT_ERR_CGI_RECV ((int32_t)0xA1868022)
#define QX_STRKIT_ERR_CGI_SOCKET ((int32_t)0xA1868023)
#define QX_STRKIT_ERR_CAPS ((int32_t)0xA1868040)
#define QX_STRKIT_ERR_PLAYER_BIND ((int32_t)0xA1868041)
#define QX_STRKIT_ERR_PLAYER ((int32_t)0xA1868042)
#define QX_STRKIT_ERR_OPEN_FILE ((int32_t)0xA1868043)
#define QX_STRKIT_ERR_CLOSE_FILE ((int32_t)0xA1868044)
#define QX_STRKIT_ERR_PAUSE ((int32_t)0xA1868045)
#define QX_STRKIT_ERR_START ((int32_t)0xA1868046)
#define QX_STRKIT_ERR_STOP ((int32_t)0xA1868047)
#define QX_STRKIT_ERR_RECORDING ((int32_t)0xA1868048)
#define QX_STRKIT_ERR_NOT_RECORDING ((int32_t)0xA1868049)
#define QX_STRKIT_ERR_VOLUME ((int32_t)0xA186804A)
#define QX_STRKIT_ERR_MUTE ((int32_t)0xA186804B)
#define QX_STRKIT_ERR_TALK ((int32_t)0xA1868060)
#define QX_STRKIT_ERR_TALK_NO_FRAME ((int32_t)0xA1868061)
#define QX_STRKIT_ERR_TALK_QUEUE ((int32_t)0xA1868062)
#define QX_STRKIT_ERR_TALK_NO_BUFFER ((int32_t)0xA1868063)
#define QX_STRKIT_ERR_TALK_FRAME_SIZE ((int32_t)0xA1868064)
#define QX_STRKIT_ERR_TALK_ATTR ((int32_t)0xA1868065)
#define QX_STRKIT_ERR_AUDIO_INPUT ((int32_t)0xA1868082)
#define QX_STRKIT_ERR_INPUT ((int32_t)0xA1868083)
#define QX_STRKIT_ERR_AUDIO_ATTR ((int32_t)0xA1868084)
#define QX_STRKIT_ERR_VIDEO_ATTR ((int32_t)0xA1868086)
#define QX_STRKIT_ERR_DRAW ((int32_t)0xA18680A1)
#define QX_STRKIT_ERR_NO_ITEM ((int32_t)0xA18680A2)
#define QX_STRKIT_ERR_PART ((int32_t)0xA18680F0)

/* Event codes (5, 8, 27 and 28 are never raised; 31 and above are
 * refused). */
typedef enum QX_STRKIT_Event {
    /* The event callback below takes its event as int32_t, not as this enum. A handler switching
       on it should let unknown values through untouched. */
    QX_STRKIT_EVENT_DISCONNECTED = 0,
    QX_STRKIT_EVENT_STOPPED = 1,
    QX_STRKIT_EVENT_PLAYING = 2,
    QX_STRKIT_EVENT_TALK_STOPPED = 3,
    QX_STRKIT_EVENT_TALK_STARTED = 4,
    QX_STRKIT_EVENT_RECORD_STOPPED = 6,
    QX_STRKIT_EVENT_RECORD_STARTED = 7,
    QX_STRKIT_EVENT_PLAYBACK_STARTED = 9,
    QX_STRKIT_EVENT_PLAYBACK_PAUSED = 10,
    QX_STRKIT_EVENT_PLAYBACK_STOPPED = 11,
    QX_STRKIT_EVENT_MD_ALARM = 12,
    QX_STRKIT_EVENT_OD_ALARM = 13,
    QX_STRKIT_EVENT_PEA_ALARM = 14,
    QX_STRKIT_EVENT_VFD_ALARM = 15,
    QX_STRKIT_EVENT_AVD_ALARM = 16,
    QX_STRKIT_EVENT_PEA_TARGETS = 17,
    QX_STRKIT_EVENT_VFD_FACES = 18,
    QX_STRKIT_EVENT_CGI_DONE = 19,
    QX_STRKIT_EVENT_PRESET_LIST = 20,
    QX_STRKIT_EVENT_STREAM_CONNECTING = 21,
    QX_STRKIT_EVENT_STREAM_STARTED = 22,
    QX_STRKIT_EVENT_STREAM_ENDED = 23,
    QX_STRKIT_EVENT_LINK_LOST = 24,
    QX_STRKIT_EVENT_CONNECT_FAILED = 25,
    QX_STRKIT_EVENT_AUTH_FAILED = 26,
    QX_STRKIT_EVENT_FRAME_COUNT = 29,
    /* The recording stopped by itself: its disk's free space reached the
     * player's floor (RECORD_STOPPED follows); or a record start was
     * refused for that reason (alone: nothing started, nothing stops). */
    QX_STRKIT_EVENT_RECORD_DISK_LOW = 30
} QX_STRKIT_Event;

typedef enum QX_STRKIT_DetectKind {
    QX_STRKIT_DETECT_MD = 1,
    QX_STRKIT_DETECT_OD = 2,
    QX_STRKIT_DETECT_COVER = 3,
    QX_STRKIT_DETECT_FAVOR = 4,
    QX_STRKIT_DETECT_VIDEOCUT = 5,
    /* Kind numbers skip 6. The picture kind uses the same QX_STRKIT_DetectAttr layout as the
       detection regions, as that record's comment says. */
    QX_STRKIT_DETECT_PICTURE = 7
} QX_STRKIT_DetectKind;

typedef enum QX_STRKIT_DisplayKind {
    QX_STRKIT_DISPLAY_BRIGHTNESS = 0,
    QX_STRKIT_DISPLAY_CONTRAST = 1,
    QX_STRKIT_DISPLAY_HUE = 2,
    QX_STRKIT_DISPLAY_SATURATION = 3,
    QX_STRKIT_DISPLAY_ALL = 4
} QX_STRKIT_DisplayKind;

typedef enum QX_STRKIT_DrawList {
    /* List 1 and 2 take QX_STRKIT_DrawItem records, list 5 takes QX_STRKIT_TargetItem and list 7
       takes QX_STRKIT_FaceItem, as the record comments below give. These values match the list
       parameter of InputDrawData and EnablePic. */
    QX_STRKIT_DRAW_REGIONS = 1,
    QX_STRKIT_DRAW_OSD = 2,
    QX_STRKIT_DRAW_TARGETS = 5,
    QX_STRKIT_DRAW_FACES = 7
} QX_STRKIT_DrawList;

typedef enum QX_STRKIT_MediaKind {
    QX_STRKIT_MEDIA_ALL = 0,
    QX_STRKIT_MEDIA_VIDEO = 1,
    QX_STRKIT_MEDIA_AUDIO = 2,
    QX_STRKIT_MEDIA_DATA = 3
} QX_STRKIT_MediaKind;

typedef enum QX_STRKIT_SessionState {
    QX_STRKIT_SESSION_STOPPED = 0,
    QX_STRKIT_SESSION_PLAYING = 1,
    QX_STRKIT_SESSION_VIDEO_PAUSED = 2,
    QX_STRKIT_SESSION_AUDIO_PAUSED = 3,
    QX_STRKIT_SESSION_DISCONNECTED = 4
} QX_STRKIT_SessionState;

typedef enum QX_STRKIT_StateKind {
    QX_STRKIT_STATE_STREAM = 0,
    QX_STRKIT_STATE_RECORD = 1,
    QX_STRKIT_STATE_TALK = 2
} QX_STRKIT_StateKind;

/* One detection region or one picture setting (64 bytes). */
typedef struct QX_STRKIT_DetectAttr {
    /* A fixed 32-byte field. The eight int32_t fields that follow make 32 + 8 * 4 = 64 bytes with
       no padding, as the static_assert checks. */
    char Name[32];
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    int32_t Enable;
    int32_t Reserved;
    int32_t Threshold;
    int32_t Sensitivity;
} QX_STRKIT_DetectAttr;

/* One item of drawing list 1 or 2 (76 bytes on the 32-bit target; on x86-64
 * the pointer Extra keeps offset 72, already 8-aligned, and the record is 80
 * bytes). */
typedef struct QX_STRKIT_DrawItem {
    char Name[32];
    /* Ten int32_t fields follow the 32-byte name, which puts Extra at 32 + 10 * 4 = 72 on the
       x86-64 build and 68 on the 32-bit one. */
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    int32_t Enable;
    int32_t Mode;
    int32_t Period;
    int32_t Counter;
    int32_t Kind;
    int32_t Value;
    void* Extra;
} QX_STRKIT_DrawItem;

/* Text and font of a text item (572 bytes). */
typedef struct QX_STRKIT_OsdText {
    char Text[512];
    char FaceName[32];
    int32_t Height;
    int32_t Width;
    int32_t Weight;
    /* The sizes add up: 512 + 32 = 544, three int32_t reach 556, and these four single bytes reach
       560. That leaves BkMode on a 4-byte boundary with no compiler padding, and three more 4-byte
       fields end at 572. */
    uint8_t Italic;
    uint8_t Pad1;
    uint8_t Underline;
    uint8_t Pad2;
    int32_t BkMode;
    uint32_t BkColor;
    uint32_t TextColor;
} QX_STRKIT_OsdText;

/* Outline of a shape item (16 bytes). */
typedef struct QX_STRKIT_DrawStyle {
    /* Four 4-byte fields make 16 bytes. The two Unused members keep BrushStyle at offset 8. */
    uint32_t PenColor;
    int32_t Unused1;
    int32_t BrushStyle;
    int32_t Unused2;
} QX_STRKIT_DrawStyle;

/* One record of drawing list 5 (208 bytes on the 32-bit target), on a
 * 176 x 144 grid. Extra is a pointer: the x86-64 build aligns it to 8 bytes,
 * so there it sits at offset 208 behind 4 bytes of padding and the record is
 * 216 bytes; every field before it keeps its 32-bit offset. */
typedef struct QX_STRKIT_TargetItem {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    /* Kept spans offsets 16 to 179 (16 + 164 = 180), so Valid lands on 180. The three words run to
       192, Kind sits at 196 and Unused200 at 200, which puts Extra at 204 with 4-byte pointers. */
    uint8_t Kept[164];
    int32_t Valid;
    int32_t Word184;
    int32_t Word188;
    int32_t Word192;
    int32_t Kind;
    int32_t Unused200;
    void* Extra;
} QX_STRKIT_TargetItem;

/* One record of drawing list 7 (72 bytes on the 32-bit target), on a
 * 352 x 288 grid. On x86-64 Extra moves from offset 68 to 72 (8-byte
 * alignment) and the record is 80 bytes; the fields before it stay put. */
typedef struct QX_STRKIT_FaceItem {
    uint8_t Unused0[32];
    /* The 32 unused bytes put Left at 32. Four coordinates then bring Valid to 48, and three words
       bring Kind to 64; the asserts at the end check all of these. */
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    int32_t Valid;
    int32_t Word52;
    int32_t Word56;
    int32_t Word60;
    int32_t Kind;
    void* Extra;
} QX_STRKIT_FaceItem;

/* A preset position (136 bytes). */
typedef struct QX_STRKIT_PresetPoint {
    /* 128 + 4 + 4 = 136 bytes with no padding. */
    char Name[128];
    int32_t Number;
    int32_t Status;
} QX_STRKIT_PresetPoint;

/* The rectangle of the draw callback, passed by value. */
typedef struct QX_STRKIT_Rect {
    /* Passed by value, so the callee gets its own 16-byte copy; changing it has no effect on the
       caller's rectangle. */
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
} QX_STRKIT_Rect;

/* An encoder offered for talk (20 bytes). */
typedef struct QX_NET_TalkAbility {
    /* Five int32_t fields make 20 bytes, so an array of offers handed to QX_NET_TalkStart advances
       in 20-byte steps. */
    int32_t AudioType;
    int32_t Param1;
    int32_t Param2;
    int32_t Param3;
    int32_t Unused;
} QX_NET_TalkAbility;

/* QX_STDCALL is part of the pointer type. A handler declared with another calling convention would
   leave the stack unbalanced after each call on 32-bit x86. */
typedef int(QX_STDCALL* QX_STRKIT_EventCallBackFn)(int32_t channel, int32_t event, void* data,
                                                   int32_t length, void* user);
/* Unlike the event callback it gets no length: item points at a single QX_STRKIT_DrawItem. */
typedef int(QX_STDCALL* QX_STRKIT_DrawCallBackFn)(int32_t channel, QX_STRKIT_Rect rect,
                                                  QX_STRKIT_DrawItem* item, void* user);

/* Handle and callbacks. */
int32_t QX_STDCALL QX_STRKIT_Initialize(QX_STRKIT_Handle* out);
/* QX_STRKIT_Initialize writes the new handle through its out parameter, so callers pass the
   address of a QX_STRKIT_Handle variable; this call then takes the handle itself. */
int32_t QX_STDCALL QX_STRKIT_Uninitialize(QX_STRKIT_Handle handle);
int32_t QX_STDCALL QX_STRKIT_SetEventCallBack(QX_STRKIT_Handle handle, int32_t channel,
                                              QX_STRKIT_EventCallBackFn fn, void* user);
int32_t QX_STDCALL QX_STRKIT_SetDrawCallBack(QX_STRKIT_Handle handle, int32_t channel,
                                             QX_STRKIT_DrawCallBackFn fn, void* user);
int32_t QX_STDCALL QX_STRKIT_GetVersion(char* buffer);
/* The handle comes back through out, typed for the qx_player.h interface included above. */
int32_t QX_STDCALL QX_STRKIT_GetPlayerHandle(QX_STRKIT_Handle handle, QX_PLAYER_Handle* out);

/* Live session. A handle takes URLs of at most QX_STRKIT_URL_MAX characters;
 * an empty URL takes it back to what a new handle holds: no camera (connect
 * and talk answer QX_STRKIT_ERR_NO_URL, and so do camera commands). */
#define QX_STRKIT_URL_MAX 127
/* A URL at QX_STRKIT_URL_MAX characters needs a 128-byte buffer once its terminator is counted. */
int32_t QX_STDCALL QX_STRKIT_SetUrl(QX_STRKIT_Handle handle, const char* url);
int32_t QX_STDCALL QX_STRKIT_Connect(QX_STRKIT_Handle handle);
int32_t QX_STDCALL QX_STRKIT_Pause(QX_STRKIT_Handle handle, int32_t media);
int32_t QX_STDCALL QX_STRKIT_Resume(QX_STRKIT_Handle handle, int32_t media);
int32_t QX_STDCALL QX_STRKIT_DisConnect(QX_STRKIT_Handle handle);
int32_t QX_STDCALL QX_STRKIT_GetState(QX_STRKIT_Handle handle, int32_t kind, int32_t* state);
/* Height is written through the first pointer and width through the second, the reverse of the
   usual order. */
int32_t QX_STDCALL QX_STRKIT_GetPicInfo(QX_STRKIT_Handle handle, int32_t* height, int32_t* width);
int32_t QX_STDCALL QX_STRKIT_GetBitRate(QX_STRKIT_Handle handle, int32_t* kbps);
int32_t QX_STDCALL QX_STRKIT_GetFrameRate(QX_STRKIT_Handle handle, int32_t* fps);
int32_t QX_STDCALL QX_STRKIT_SetWnd(QX_STRKIT_Handle handle, HWND window);

/* Sound and talk. */
int32_t QX_STDCALL QX_STRKIT_Talk(QX_STRKIT_Handle handle, int32_t reserved);
int32_t QX_STDCALL QX_STRKIT_CloseTalk(QX_STRKIT_Handle handle);
int32_t QX_STDCALL QX_STRKIT_SetMute(QX_STRKIT_Handle handle, int32_t kind, int32_t soundOn);
int32_t QX_STDCALL QX_STRKIT_GetMute(QX_STRKIT_Handle handle, int32_t kind, int32_t* soundOn);
int32_t QX_STDCALL QX_STRKIT_SetVolume(QX_STRKIT_Handle handle, int32_t kind, int32_t volume);
int32_t QX_STDCALL QX_STRKIT_GetVolume(QX_STRKIT_Handle handle, int32_t kind, int32_t* volume);

/* Recording and snapshots. */
int32_t QX_STDCALL QX_STRKIT_Rec(QX_STRKIT_Handle handle, const char* path, int32_t format,
                                 int32_t mode);
int32_t QX_STDCALL QX_STRKIT_StopRec(QX_STRKIT_Handle handle);
int32_t QX_STDCALL QX_STRKIT_Snap(QX_STRKIT_Handle handle, int32_t format, uint8_t* buffer,
                                  int32_t* size, int32_t quality);

/* File playback. */
int32_t QX_STDCALL QX_STRKIT_OpenFile(QX_STRKIT_Handle handle, const char* path);
int32_t QX_STDCALL QX_STRKIT_PlayBack(QX_STRKIT_Handle handle);
int32_t QX_STDCALL QX_STRKIT_PlayBackPause(QX_STRKIT_Handle handle);
int32_t QX_STDCALL QX_STRKIT_PlayBackStop(QX_STRKIT_Handle handle);
/* Position travels as a percentage both ways; the getter writes it through its pointer. */
int32_t QX_STDCALL QX_STRKIT_SetPlayPos(QX_STRKIT_Handle handle, int32_t percent);
int32_t QX_STDCALL QX_STRKIT_GetPlayPos(QX_STRKIT_Handle handle, int32_t* percent);
int32_t QX_STDCALL QX_STRKIT_EnhanceImage(QX_STRKIT_Handle handle, int32_t enable, int32_t level);
int32_t QX_STDCALL QX_STRKIT_GetEnhance(QX_STRKIT_Handle handle, int32_t* enable, int32_t* level);

/* Camera commands. */
int32_t QX_STDCALL QX_STRKIT_GetMdAttr(QX_STRKIT_Handle handle, QX_STRKIT_DetectAttr* regions,
                                       int32_t* count);
/* count is a pointer in both getters and a plain value in the setters below, which pair it with a
   const array. */
int32_t QX_STDCALL QX_STRKIT_GetDetectedAttr(QX_STRKIT_Handle handle, int32_t kind,
                                             QX_STRKIT_DetectAttr* records, int32_t* count);
int32_t QX_STDCALL QX_STRKIT_SetMdAttr(QX_STRKIT_Handle handle, const QX_STRKIT_DetectAttr* regions,
                                       int32_t count);
int32_t QX_STDCALL QX_STRKIT_SetDetectedAttr(QX_STRKIT_Handle handle, int32_t kind,
                                             const QX_STRKIT_DetectAttr* records, int32_t count);
int32_t QX_STDCALL QX_STRKIT_SetDisplayAttr(QX_STRKIT_Handle handle, int32_t kind,
                                            const QX_STRKIT_DetectAttr* settings, int32_t reserved);
int32_t QX_STDCALL QX_STRKIT_GetPrePointInfo(QX_STRKIT_Handle handle, void* reserved);
int32_t QX_STDCALL QX_STRKIT_GotoPrePoint(QX_STRKIT_Handle handle, int32_t number);
int32_t QX_STDCALL QX_STRKIT_SetPrePoint(QX_STRKIT_Handle handle,
                                         const QX_STRKIT_PresetPoint* preset);
int32_t QX_STDCALL QX_STRKIT_StartCruise(QX_STRKIT_Handle handle, int32_t mode);
int32_t QX_STDCALL QX_STRKIT_PTZRun(QX_STRKIT_Handle handle, int32_t direction);
int32_t QX_STDCALL QX_STRKIT_StopPTZ(QX_STRKIT_Handle handle);
int32_t QX_STDCALL QX_STRKIT_Home(QX_STRKIT_Handle handle);

/* Overlay drawing. */
int32_t QX_STDCALL QX_STRKIT_InputDrawData(QX_STRKIT_Handle handle, const void* items,
                                           int32_t count, int32_t list);
int32_t QX_STDCALL QX_STRKIT_ClearDrawData(QX_STRKIT_Handle handle, const char* name, int32_t what);
int32_t QX_STDCALL QX_STRKIT_SelectPic(QX_STRKIT_Handle handle, int32_t x, int32_t y);
/* The rectangle is passed as four separate integers after the pointer position, not as a
   QX_STRKIT_Rect. */
int32_t QX_STDCALL QX_STRKIT_MouseMove(QX_STRKIT_Handle handle, int32_t buttons, int32_t x,
                                       int32_t y, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom);
int32_t QX_STDCALL QX_STRKIT_EnablePic(QX_STRKIT_Handle handle, const char* name, int32_t enable,
                                       int32_t list);

/* Talk client. */
int32_t QX_STDCALL QX_NET_TalkStart(int32_t* socket, const char* url,
                                    const QX_NET_TalkAbility* abilities, int32_t count,
                                    void* reserved1, void* reserved2, int32_t result[5]);
/* result[5] in QX_NET_TalkStart decays to int32_t*, so the 5 is not enforced. Here a 64-bit
   timestamp t is split into (uint32_t)t and (uint32_t)(t >> 32): 0x100000005 passes as low 5, high
   1. */
int32_t QX_STDCALL QX_NET_TalkSendData(int32_t* socket, int32_t audioType, const uint8_t* data,
                                       int32_t length, uint32_t timeStampLow,
                                       uint32_t timeStampHigh, int32_t sequence);
/* All three talk calls take the socket as int32_t*, so one variable's address is passed to each. */
int32_t QX_STDCALL QX_NET_TalkStop(int32_t* socket);

#ifdef __cplusplus
} /* extern "C" */

/* These checks sit inside #ifdef __cplusplus, so only C++ builds run them; a C build checks no
   sizes or offsets. */
static_assert(sizeof(QX_STRKIT_DetectAttr) == 64, "detection record is 64 bytes");
static_assert(sizeof(QX_STRKIT_OsdText) == 572, "text record is 572 bytes");
static_assert(sizeof(QX_STRKIT_DrawStyle) == 16, "style record is 16 bytes");
static_assert(sizeof(QX_STRKIT_PresetPoint) == 136, "preset record is 136 bytes");
static_assert(sizeof(QX_NET_TalkAbility) == 20, "talk offer entry is 20 bytes");
/* The left operand makes each of these three size checks hold trivially on 64-bit builds, where
   pointer alignment enlarges the records as their comments give. */
static_assert(sizeof(void*) != 4 || sizeof(QX_STRKIT_DrawItem) == 76,
              "draw item is 76 bytes on the 32-bit target");
static_assert(sizeof(void*) != 4 || sizeof(QX_STRKIT_TargetItem) == 208,
              "target record is 208 bytes on the 32-bit target");
static_assert(sizeof(void*) != 4 || sizeof(QX_STRKIT_FaceItem) == 72,
              "face record is 72 bytes on the 32-bit target");
/* These offsets are checked on every build. Only Extra differs: 204 with 4-byte pointers, or 208
   with 8-byte ones, since 204 rounds up to the next multiple of 8. */
static_assert(offsetof(QX_STRKIT_TargetItem, Valid) == 180 &&
                  offsetof(QX_STRKIT_TargetItem, Kind) == 196 &&
                  offsetof(QX_STRKIT_TargetItem, Extra) == (sizeof(void*) == 4 ? 204 : 208),
              "target record fields at their offsets");
/* In the face record Extra moves from 68 to 72, the next multiple of 8, while Left, Valid and Kind
   stay at 32, 48 and 64. */
static_assert(offsetof(QX_STRKIT_FaceItem, Left) == 32 &&
                  offsetof(QX_STRKIT_FaceItem, Valid) == 48 &&
                  offsetof(QX_STRKIT_FaceItem, Kind) == 64 &&
                  offsetof(QX_STRKIT_FaceItem, Extra) == (sizeof(void*) == 4 ? 68 : 72),
              "face record fields at their offsets");
#endif

#endif /* QX_STRKIT_H */
