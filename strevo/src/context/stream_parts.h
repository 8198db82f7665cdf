// The working parts of a streaming handle, as the interface functions and
// the handle context see them. Each part implements one of these
// interfaces; the part factory makes them.
#pragma once

#include <cstdint>

#include "qx_strkit.h"

namespace strevo {

class StreamSdkContext;
struct CameraAddress;

enum StreamPartKind : int32_t {
    kPartPtz = 0,
    kPartOverlay = 1,
    kPartCgi = 2,
    kPartTextParser = 3,
    kPartSession = 4,
    kPartTalk = 5,
    kPartPlayer = 6,
    kPartAdapter = 7,
};

class StreamPart {
public:
    virtual ~StreamPart() = default;
};

class LiveSessionPart : public StreamPart {
public:
    // What SetUrl would answer now, with nothing stored.
    virtual int32_t CheckUrl(const char* url) = 0;
    virtual int32_t SetUrl(const char* url) = 0;
    virtual int32_t Connect() = 0;
    virtual int32_t Pause(int32_t media) = 0;
    virtual int32_t Resume(int32_t media) = 0;
    virtual int32_t DisConnect() = 0;
    virtual int32_t SetDataChannel(int32_t on) = 0;
    virtual int32_t Record(const char* path, int32_t format, int32_t mode) = 0;
    virtual int32_t StopRecord() = 0;
    virtual int32_t SetVolume(int32_t volume) = 0;
    virtual int32_t SetMute(int32_t soundOn) = 0;
    virtual int32_t GetPicInfo(int32_t* height, int32_t* width) = 0;
    virtual int32_t State() const = 0;
    virtual int32_t NotRecording() const = 0;
    // The player's callbacks, forwarded by the context while it lives.
    virtual int32_t OnPostDraw(HDC* dc, int pictureWidth, int pictureHeight, int windowWidth,
                               int windowHeight, uint32_t timeStampLow, uint32_t timeStampHigh) = 0;
    virtual int32_t OnPlayerState(int type, int value) = 0;
};

class TalkSessionPart : public StreamPart {
public:
    virtual int32_t SetUrl(const char* url) = 0;
    virtual int32_t StartTalk() = 0;
    virtual int32_t StopTalk() = 0;
    virtual int32_t SetTalkMute(int32_t soundOn) = 0;
    virtual int32_t SetTalkVolume(int32_t volume) = 0;
    virtual int32_t State() const = 0;
};

class OverlayPart : public StreamPart {
public:
    virtual int32_t SetDrawCallBack(int32_t channel, QX_STRKIT_DrawCallBackFn fn, void* user) = 0;
    virtual int32_t InputDrawData(const void* items, int32_t count, int32_t list) = 0;
    virtual int32_t ClearDrawData(const char* name, int32_t what) = 0;
    virtual int32_t SelectPic(int32_t x, int32_t y) = 0;
    virtual int32_t MouseMove(int32_t buttons, int32_t x, int32_t y, int32_t left, int32_t top,
                              int32_t right, int32_t bottom) = 0;
    virtual int32_t EnablePic(const char* name, int32_t enable, int32_t list) = 0;
    // The live session's post-draw callback: the sizes of this frame, then
    // the drawing on the player's device context; picture is the drawn
    // picture's time stamp, the same again when the player repaints it.
    virtual int32_t SetGeometry(int32_t windowWidth, int32_t windowHeight, int32_t picWidth,
                                int32_t picHeight) = 0;
    virtual int32_t PostDraw(HDC* dc, uint64_t picture) = 0;
};

class CgiPart : public StreamPart {
public:
    virtual int32_t SetAddress(const CameraAddress& address) = 0;
    virtual int32_t ReadDetectAttr(int32_t kind, QX_STRKIT_DetectAttr* records, int32_t* count) = 0;
    virtual int32_t WriteDetectAttr(int32_t kind, const QX_STRKIT_DetectAttr* records,
                                    int32_t count) = 0;
    virtual int32_t WriteDisplayAttr(int32_t kind, const QX_STRKIT_DetectAttr* settings) = 0;
};

class PtzPart : public StreamPart {
public:
    virtual int32_t SetAddress(const CameraAddress& address) = 0;
    virtual int32_t ReadPresetList() = 0;
    virtual int32_t GotoPreset(int32_t number) = 0;
    virtual int32_t SetPreset(const QX_STRKIT_PresetPoint* preset) = 0;
    virtual int32_t Cruise(int32_t mode) = 0;
    virtual int32_t Step(int32_t direction) = 0;
    virtual int32_t StopMove() = 0;
    virtual int32_t Home() = 0;
};

// Makes the part of a kind for a context; nullptr when it cannot be made.
using PartFactory = StreamPart* (*)(StreamPartKind kind, StreamSdkContext* context);

// The library's own parts.
StreamPart* MakeLibraryPart(StreamPartKind kind, StreamSdkContext* context);

}  // namespace strevo
