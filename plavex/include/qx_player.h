/* Player library interface: one handle per player, live input, file playback,
 * recording, snapshots, talk, sound and display control. Every function is
 * callee-cleans and returns 0 or a QX_PLAYER_ERR_* code. */
#ifndef QX_PLAYER_H
#define QX_PLAYER_H

#include <stdint.h>

#include "qx_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Window and device-context handles as the windowing system declares them
 * (strict handle types); opaque everywhere else. */
/* NOLINTNEXTLINE(bugprone-reserved-identifier): the system's own tag name */
struct HWND__;
/* The pointer to a tag that is never defined keeps the type opaque, so this header can be included
   without the windowing system's headers, and a window of another kind cannot be passed where this
   one is expected. */
typedef struct HWND__* HWND;
/* NOLINTNEXTLINE(bugprone-reserved-identifier): the system's own tag name */
struct HDC__;
typedef struct HDC__* HDC;

/* QX_PLAYER_Initialize writes one of these through its pointer argument; every other per-player
   entry point takes it by value. */
typedef void* QX_PLAYER_Handle;

/* Result codes. */
#define QX_PLAYER_OK 0
/* Each code is cast from a literal above INT32_MAX, so its high bit makes it negative as an
   int32_t: a caller can tell any error from QX_PLAYER_OK by a result below zero. */
#define QX_PLAYER_ERR_NULL_PTR ((int32_t)0xA1888007)
#define QX_PLAYER_ERR_INVALID_ARG ((int32_t)0xA1888008)
#define QX_PLAYER_ERR_NO_ROOM ((int32_t)0xA1888009)
#define QX_PLAYER_ERR_BUFFER ((int32_t)0xA188800B)
#define QX_PLAYER_ERR_STATE ((int32_t)0xA188800C)
#define QX_PLAYER_ERR_NO_RENDERER ((int32_t)0xA188800D)
#define QX_PLAYER_ERR_INPUT_SIZE ((int32_t)0xA188800E)
#define QX_PLAYER_ERR_STREAM_AUDIO ((int32_t)0xA1888011)
#define QX_PLAYER_ERR_STREAM_VIDEO ((int32_t)0xA1888012)
#define QX_PLAYER_ERR_NO_READER ((int32_t)0xA1888013)
#define QX_PLAYER_ERR_READER ((int32_t)0xA1888014)
#define QX_PLAYER_ERR_SEEK_RANGE ((int32_t)0xA1888015)
#define QX_PLAYER_ERR_SEEK ((int32_t)0xA1888016)
#define QX_PLAYER_ERR_OPEN_FILE ((int32_t)0xA1888017)
#define QX_PLAYER_ERR_END_OF_FILE ((int32_t)0xA1888018)
#define QX_PLAYER_ERR_READ ((int32_t)0xA1888019)
#define QX_PLAYER_ERR_PARSE ((int32_t)0xA188801A)
#define QX_PLAYER_ERR_UNSUPPORTED ((int32_t)0xA188801B)
#define QX_PLAYER_ERR_NEED_DATA ((int32_t)0xA188801C)
/* Renderer codes, through SetDrawWnd, SetMediaAttr (display) and the snapshots. */
#define QX_PLAYER_ERR_RENDER_INIT ((int32_t)0xA1888031)
/* Renderer failures share the 0xA18880 prefix of the general codes, starting at 0x31, so the two
   groups do not overlap. */
#define QX_PLAYER_ERR_RENDER_NULL ((int32_t)0xA1888032)
#define QX_PLAYER_ERR_RENDER_ARG ((int32_t)0xA1888033)
#define QX_PLAYER_ERR_RENDER_MIRROR ((int32_t)0xA1888034)
#define QX_PLAYER_ERR_SNAP_EMPTY ((int32_t)0xA1888035)
#define QX_PLAYER_ERR_SNAP_TIMEOUT ((int32_t)0xA1888036)
#define QX_PLAYER_ERR_RENDER_STATE ((int32_t)0xA1888037)
#define QX_PLAYER_ERR_RENDER_SURFACE ((int32_t)0xA1888038)
#define QX_PLAYER_ERR_DDRAW_CREATE ((int32_t)0xA1888039)
#define QX_PLAYER_ERR_DDRAW_COOP ((int32_t)0xA188803A)
#define QX_PLAYER_ERR_DDRAW_CAPS ((int32_t)0xA188803B)
#define QX_PLAYER_ERR_DDRAW_PRIMARY ((int32_t)0xA188803C)
#define QX_PLAYER_ERR_DDRAW_DESC ((int32_t)0xA188803D)
#define QX_PLAYER_ERR_DDRAW_BACK ((int32_t)0xA188803E)
#define QX_PLAYER_ERR_DDRAW_CLIPPER ((int32_t)0xA1888040)
#define QX_PLAYER_ERR_DDRAW_DC ((int32_t)0xA1888042)
#define QX_PLAYER_ERR_DDRAW_LOCK ((int32_t)0xA1888043)

typedef enum QX_PLAYER_State {
    QX_PLAYER_STATE_IDLE = 0,
    QX_PLAYER_STATE_LIVE = 1,
    QX_PLAYER_STATE_FILE_READY = 2,
    QX_PLAYER_STATE_FILE_PLAYING = 3,
    QX_PLAYER_STATE_FILE_STOPPED = 4,
    QX_PLAYER_STATE_FILE_STEP = 5
} QX_PLAYER_State;

/* The kinds of state that the `type` argument of QX_PLAYER_GetState and of the state callback
   selects. */
typedef enum QX_PLAYER_StateType {
    QX_PLAYER_STATE_TYPE_PLAYER = 0,
    QX_PLAYER_STATE_TYPE_RECORD = 1,
    QX_PLAYER_STATE_TYPE_TALK = 2,
    /* Reported (value 1) just before the record state 0 of a recording
     * that stopped because its disk's free space reached the floor, and
     * alone for a record start refused for that reason (which returns
     * QX_PLAYER_ERR_NO_ROOM and makes no file). */
    QX_PLAYER_STATE_TYPE_RECORD_DISK_LOW = 3
} QX_PLAYER_StateType;

/* The `kind` argument of QX_PLAYER_SetMediaAttr and QX_PLAYER_GetMediaAttr, which decides which
   record the untyped `attr` pointer must point to. */
typedef enum QX_PLAYER_AttrKind {
    QX_PLAYER_ATTR_VIDEO = 0,
    QX_PLAYER_ATTR_DISPLAY = 1,
    QX_PLAYER_ATTR_AUDIO = 2,
    QX_PLAYER_ATTR_TALK_AUDIO = 3
} QX_PLAYER_AttrKind;

/* These values start at 3 rather than 0, so they cannot index a table directly. */
typedef enum QX_PLAYER_VideoType {
    QX_PLAYER_VIDEO_MPEG4 = 3,
    QX_PLAYER_VIDEO_H264 = 4,
    QX_PLAYER_VIDEO_MJPEG = 5,
    QX_PLAYER_VIDEO_YUV = 6,
    QX_PLAYER_VIDEO_NONE = 7
} QX_PLAYER_VideoType;

typedef enum QX_PLAYER_AudioType {
    QX_PLAYER_AUDIO_G711A = 1,
    QX_PLAYER_AUDIO_G711U = 2,
    QX_PLAYER_AUDIO_ADPCM = 3,
    QX_PLAYER_AUDIO_G726 = 4,
    QX_PLAYER_AUDIO_AMR = 5,
    QX_PLAYER_AUDIO_AAC = 7,
    QX_PLAYER_AUDIO_PCM = 8,
    QX_PLAYER_AUDIO_NONE = 10
} QX_PLAYER_AudioType;

/* The `kind` argument of the mute and volume calls: the playback sound or the talk sound. */
typedef enum QX_PLAYER_SoundKind {
    QX_PLAYER_SOUND_PLAYBACK = 0,
    QX_PLAYER_SOUND_TALK = 1
} QX_PLAYER_SoundKind;

/* The `format` argument of QX_PLAYER_StartRecord. */
typedef enum QX_PLAYER_RecordFormat {
    QX_PLAYER_RECORD_AVI = 4,
    QX_PLAYER_RECORD_RAW264 = 5
} QX_PLAYER_RecordFormat;

/* The `mode` argument of QX_PLAYER_StartRecord: audio and video, video only or audio only. */
typedef enum QX_PLAYER_RecordMode {
    QX_PLAYER_RECORD_AV = 0,
    QX_PLAYER_RECORD_VIDEO = 1,
    QX_PLAYER_RECORD_AUDIO = 2
} QX_PLAYER_RecordMode;

/* Free bytes a recording leaves on its disk (500 MiB): a start with no more
 * than this available to the process on the disk of its folder (or a disk
 * that does not say) is refused, and a recording stops when its disk gets
 * down to it. A caller that makes folders for a recording asks first. */
#define QX_PLAYER_RECORD_FLOOR_BYTES ((uint64_t)524288000)

/* Height comes before Width here, so a caller that fills the record by position must keep that
   order; five int32_t fields make the 20 bytes asserted below. */
typedef struct QX_PLAYER_VideoAttr {
    int32_t Type;
    int32_t Height;
    int32_t Width;
    int32_t BitRate;
    int32_t FrameRate;
} QX_PLAYER_VideoAttr;

/* Eight int32_t fields with no padding give the 32 bytes asserted below. */
typedef struct QX_PLAYER_AudioAttr {
    int32_t Type;
    int32_t SampleRate;
    int32_t BitsPerSample;
    int32_t BitRate;
    int32_t BlockAlign;
    int32_t Channels;
    int32_t Reserved1;
    int32_t Reserved2;
} QX_PLAYER_AudioAttr;

typedef struct QX_PLAYER_DisplayAttr {
    int32_t SurfaceMode;
    int32_t MirrorLeftRight;
    int32_t MirrorUpDown;
    int32_t VsyncWait;
    int32_t Freeze;
} QX_PLAYER_DisplayAttr;

/* The two fixed character arrays (256 + 512 bytes) and seven int32_t fields (28 bytes) add up to
   the 796 bytes asserted below; the duration is split into hours, minutes and seconds rather than
   held as one count. */
typedef struct QX_PLAYER_FileAttr {
    char FormatName[256];
    char FilePath[512];
    int32_t DurationHours;
    int32_t DurationMinutes;
    int32_t DurationSeconds;
    int32_t StreamCount;
    int32_t VideoStream;
    int32_t AudioStream;
    int32_t Seekable;
} QX_PLAYER_FileAttr;

typedef struct QX_PLAYER_VideoCaps {
    int32_t Caps[6];
} QX_PLAYER_VideoCaps;

typedef struct QX_PLAYER_AudioCaps {
    /* A type indexes this array one below its value: AAC (7) is Supported[6] and PCM (8) is
       Supported[7], while QX_PLAYER_AUDIO_NONE (10) would be entry 9, past the end, so it has no
       entry. */
    int32_t Supported[9]; /* entry i: audio type i + 1 */
} QX_PLAYER_AudioCaps;

/* Filled by QX_PLAYER_GetPlayBackAttr with the values that QX_PLAYER_SetPlayBackAttr takes as its
   `length` and `follow` arguments. */
typedef struct QX_PLAYER_PlayBackAttr {
    int32_t Length;
    int32_t Follow;
} QX_PLAYER_PlayBackAttr;

/* The record handed to the decode callback. On the 32-bit target three pointers and nine 32-bit
   fields make twelve words (48 bytes); on the usual 64-bit ABIs the pointers take 8 bytes each and
   WatermarkData starts at offset 64, giving 72 bytes, a size that is not asserted. */
typedef struct QX_PLAYER_FrameInfo {
    uint8_t* Y;
    uint8_t* U;
    uint8_t* V;
    int32_t Width;
    int32_t Height;
    int32_t Layout; /* 1: 4:2:2 planar, otherwise 4:2:0 */
    int32_t YStride;
    int32_t UVStride;
    /* The time stamp comes in two 32-bit halves, in the same split as the input calls'
       timeStampLow and timeStampHigh arguments. */
    uint32_t TimeStampLow;
    uint32_t TimeStampHigh;
    /* Watermark user data of the picture: length, then the payload's address
     * on the 32-bit target. A 64-bit build cannot hold an address in a word:
     * there Watermark[1] stays 0 and the address follows in WatermarkData. */
    int32_t Watermark[2];
#if UINTPTR_MAX > 0xFFFFFFFFu
    /* Declared only where a pointer is wider than 32 bits, so the 32-bit record keeps its
       twelve-word layout unchanged. */
    const uint8_t* WatermarkData;
#endif
} QX_PLAYER_FrameInfo;

/* Callbacks carry QX_STDCALL like the entry points; on the 32-bit target a function of another
   calling convention passed here would leave the stack unbalanced after each call. `type` takes a
   QX_PLAYER_StateType value. */
typedef int(QX_STDCALL* QX_PLAYER_StateCallBackFn)(QX_PLAYER_Handle handle, int type, int value,
                                                   void* user);
/* The callback type that QX_PLAYER_StartTalk takes, with a byte buffer, its length and a time
   stamp split into two halves. */
typedef int(QX_STDCALL* QX_PLAYER_TalkCallBackFn)(QX_PLAYER_Handle handle, const uint8_t* data,
                                                  int length, uint32_t timeStampLow,
                                                  uint32_t timeStampHigh, void* user);
typedef int(QX_STDCALL* QX_PLAYER_DecCallBackFn)(QX_PLAYER_Handle handle,
                                                 QX_PLAYER_FrameInfo* frame, void* user,
                                                 int reserved);
/* Gets the device context by pointer, together with the picture's size and the window's size, so a
   drawing can be scaled from one to the other. */
typedef int(QX_STDCALL* QX_PLAYER_PostDrawCallBackFn)(QX_PLAYER_Handle handle, HDC* dc,
                                                      int pictureWidth, int pictureHeight,
                                                      int windowWidth, int windowHeight,
                                                      uint32_t timeStampLow, uint32_t timeStampHigh,
                                                      void* user);

/* Life cycle. */
int QX_STDCALL QX_PLAYER_Initialize(QX_PLAYER_Handle* handle);
/* Takes the handle by value, unlike QX_PLAYER_Initialize, so it cannot clear the caller's copy:
   the caller must stop using it afterwards. */
int QX_STDCALL QX_PLAYER_Uninitialize(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_GetVersion(char** buffer);

/* Display and callbacks. */
int QX_STDCALL QX_PLAYER_SetDrawWnd(QX_PLAYER_Handle handle, HWND window);
int QX_STDCALL QX_PLAYER_SetStateCallBack(QX_PLAYER_Handle handle, QX_PLAYER_StateCallBackFn fn,
                                          void* user);
int QX_STDCALL QX_PLAYER_SetDecCallBack(QX_PLAYER_Handle handle, QX_PLAYER_DecCallBackFn fn,
                                        void* user);
int QX_STDCALL QX_PLAYER_SetPostDrawCallBack(QX_PLAYER_Handle handle,
                                             QX_PLAYER_PostDrawCallBackFn fn, void* user);

/* Live mode. */
int QX_STDCALL QX_PLAYER_Play(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_Stop(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_InputVideoData(QX_PLAYER_Handle handle, const uint8_t* data, int length,
                                        uint32_t timeStampLow, uint32_t timeStampHigh);
int QX_STDCALL QX_PLAYER_InputAudioData(QX_PLAYER_Handle handle, const uint8_t* data, int length,
                                        uint32_t timeStampLow, uint32_t timeStampHigh);
/* `format` takes a QX_PLAYER_RecordFormat value and `mode` a QX_PLAYER_RecordMode value. */
int QX_STDCALL QX_PLAYER_StartRecord(QX_PLAYER_Handle handle, const char* path, int format,
                                     int mode);
int QX_STDCALL QX_PLAYER_StopRecord(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_StartTalk(QX_PLAYER_Handle handle, QX_PLAYER_TalkCallBackFn fn,
                                   void* user);
int QX_STDCALL QX_PLAYER_StopTalk(QX_PLAYER_Handle handle);

/* Media attributes. */
int QX_STDCALL QX_PLAYER_SetMediaAttr(QX_PLAYER_Handle handle, int kind, const void* attr);
int QX_STDCALL QX_PLAYER_GetMediaAttr(QX_PLAYER_Handle handle, int kind, void* attr);
/* Fills three separate records: the video caps, the audio types that can be decoded and those that
   talk can encode, each of the last two indexed as QX_PLAYER_AudioCaps describes. */
int QX_STDCALL QX_PLAYER_GetMediaCaps(QX_PLAYER_Handle handle, QX_PLAYER_VideoCaps* video,
                                      QX_PLAYER_AudioCaps* audioDecode,
                                      QX_PLAYER_AudioCaps* talkEncode);

/* File playback. */
int QX_STDCALL QX_PLAYER_OpenFile(QX_PLAYER_Handle handle, const char* path);
int QX_STDCALL QX_PLAYER_CloseFile(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_Pause(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_OneByOne(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_Fast(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_Slow(QX_PLAYER_Handle handle);
int QX_STDCALL QX_PLAYER_SetPlayPos(QX_PLAYER_Handle handle, int percent);
int QX_STDCALL QX_PLAYER_GetPlayPos(QX_PLAYER_Handle handle, int* percent);
int QX_STDCALL QX_PLAYER_GetFileAttr(QX_PLAYER_Handle handle, QX_PLAYER_FileAttr* out);
int QX_STDCALL QX_PLAYER_SetPlayBackAttr(QX_PLAYER_Handle handle, int length, int follow);
int QX_STDCALL QX_PLAYER_GetPlayBackAttr(QX_PLAYER_Handle handle, QX_PLAYER_PlayBackAttr* out);
int QX_STDCALL QX_PLAYER_SetPlayeDirection(QX_PLAYER_Handle handle, int direction);

/* Snapshots, state, sound, picture. */
int QX_STDCALL QX_PLAYER_SnapBMP(QX_PLAYER_Handle handle, uint8_t* buffer, int* size);
int QX_STDCALL QX_PLAYER_SnapJPEG(QX_PLAYER_Handle handle, uint8_t* buffer, int* size, int quality);
/* `type` takes a QX_PLAYER_StateType value, and the state of that kind is written to `value`. */
int QX_STDCALL QX_PLAYER_GetState(QX_PLAYER_Handle handle, int type, int* value);
/* `kind` takes a QX_PLAYER_SoundKind value, here and in the three calls that follow. */
int QX_STDCALL QX_PLAYER_SetMute(QX_PLAYER_Handle handle, int kind, int mute);
int QX_STDCALL QX_PLAYER_GetMute(QX_PLAYER_Handle handle, int kind, int* mute);
int QX_STDCALL QX_PLAYER_SetVolume(QX_PLAYER_Handle handle, int kind, int left, int right);
int QX_STDCALL QX_PLAYER_GetVolume(QX_PLAYER_Handle handle, int kind, int* left, int* right);
int QX_STDCALL QX_PLAYER_EnhanceImage(QX_PLAYER_Handle handle, int enable, int level);
int QX_STDCALL QX_PLAYER_GetEnhanceState(QX_PLAYER_Handle handle, int* enable, int* level);
int QX_STDCALL QX_PLAYER_SetWatermarkKey(QX_PLAYER_Handle handle, int enable, const char* key);
int QX_STDCALL QX_PLAYER_EnableWatermarkOSD(QX_PLAYER_Handle handle, int enable);
int QX_STDCALL QX_PLAYER_EnableWatermarkLOG(QX_PLAYER_Handle handle, int enable, const char* path);

#ifdef __cplusplus
} /* extern "C" */

/* These checks fix each record's size, so adding a field or changing a field's type breaks the
   build rather than the layout the binary interface relies on. */
static_assert(sizeof(QX_PLAYER_VideoAttr) == 20, "video record is five words");
static_assert(sizeof(QX_PLAYER_AudioAttr) == 32, "audio record is eight words");
static_assert(sizeof(QX_PLAYER_DisplayAttr) == 20, "display record is five words");
static_assert(sizeof(QX_PLAYER_FileAttr) == 796, "file record is 796 bytes");
static_assert(sizeof(QX_PLAYER_VideoCaps) == 24, "video caps are six words");
static_assert(sizeof(QX_PLAYER_AudioCaps) == 36, "audio caps are nine words");
static_assert(sizeof(QX_PLAYER_PlayBackAttr) == 8, "playback record is two words");
/* The left operand makes the check pass outright on targets whose pointers are not 4 bytes, so
   only the 32-bit layout is pinned. */
static_assert(sizeof(void*) != 4 || sizeof(QX_PLAYER_FrameInfo) == 48,
              "frame record is twelve words on the 32-bit target");
#endif

#endif /* QX_PLAYER_H */
