// The parts a player owns, as the player object and the live input see them.
// Each part is made by a PlayerPartFactory; a factory that cannot make a
// part yet returns NULL, and whatever needs that part answers as for a
// missing part.
#pragma once

#include <cstdint>
#include <memory>

#include "player_listeners.h"
#include "qx_player.h"

namespace plavex {

class IVideoDecodeManager {
public:
    virtual ~IVideoDecodeManager() = default;
    virtual int32_t Open(const QX_PLAYER_VideoAttr* video, int32_t mode) = 0;
    virtual int32_t Close() = 0;
    virtual int32_t EnhanceImage(int32_t enable, int32_t level) = 0;
    virtual int32_t GetEnhanceState(int32_t* enable, int32_t* level) = 0;
};

class IDisplay {
public:
    virtual ~IDisplay() = default;
    virtual int32_t CreateRenderer() = 0;
    virtual int32_t ReleaseRenderer() = 0;
    virtual bool HasRenderer() const = 0;
    virtual int32_t SetWindow(HWND window) = 0;
    virtual int32_t SetPostDrawCallBack(QX_PLAYER_Handle handle, QX_PLAYER_PostDrawCallBackFn fn,
                                        void* user) = 0;
    virtual int32_t SetSurfaceMode(int32_t mode) = 0;
    virtual int32_t SetMirror(int32_t leftRight, int32_t upDown) = 0;
    virtual int32_t SetVsyncWait(int32_t wait) = 0;
    virtual int32_t SetFreeze(int32_t freeze) = 0;
    virtual int32_t Clear() = 0;
    // Size of the picture shown last (0 when none).
    virtual void LastPictureSize(int32_t* width, int32_t* height) const = 0;
};

class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    virtual int32_t SetMute(int32_t mute) = 0;
    virtual int32_t Setup(const QX_PLAYER_AudioAttr* audio) = 0;
    virtual int32_t Start(int32_t prebuffer) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t Close() = 0;
};

class IAudioDecodeManager {
public:
    virtual ~IAudioDecodeManager() = default;
    virtual int32_t Open(const QX_PLAYER_AudioAttr* audio) = 0;
    // One whole coded frame.
    virtual int32_t Decode(const uint8_t* data, int32_t length, uint32_t timeStampLow,
                           uint32_t timeStampHigh) = 0;
    virtual int32_t Close() = 0;
};

class ISnapshot {
public:
    virtual ~ISnapshot() = default;
    virtual int32_t SnapBmp(uint8_t* buffer, int32_t* size, int32_t quality) = 0;
    virtual int32_t SnapJpeg(uint8_t* buffer, int32_t* size, int32_t quality) = 0;
};

class IWatermarkCtl {
public:
    virtual ~IWatermarkCtl() = default;
    virtual int32_t SetKey(int32_t enable, const char* key) = 0;
    virtual int32_t EnableOsd(int32_t enable) = 0;
    virtual int32_t EnableLog(int32_t enable, const char* path) = 0;
};

class IRecorder {
public:
    virtual ~IRecorder() = default;
    virtual int32_t SetAttributes(const QX_PLAYER_VideoAttr* video,
                                  const QX_PLAYER_AudioAttr* audio) = 0;
    virtual int32_t Start(const char* path, int32_t format, int32_t mode) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t IsRecording() const = 0;
    virtual int32_t WriteVideo(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                               uint32_t timeStampHigh, int32_t key) = 0;
    virtual int32_t WriteAudio(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                               uint32_t timeStampHigh) = 0;
    virtual int32_t Release() = 0;
};

// What the file engine is given when it is wired into a player.
struct FileEngineWiring {
    QX_PLAYER_FileAttr* file;
    QX_PLAYER_VideoAttr* video;
    QX_PLAYER_AudioAttr* audio;
    IAudioDecodeManager* audioDecode;
    ISoundOutput* sound;
    IVideoDecodeManager* videoDecode;
    IDisplay* display;
    IPlayerStateSink* listener;
};

class IFileEngine {
public:
    virtual ~IFileEngine() = default;
    virtual int32_t Wire(const FileEngineWiring& wiring) = 0;
    virtual int32_t Open(const char* path) = 0;
    virtual int32_t Close() = 0;
    virtual int32_t Play() = 0;
    virtual int32_t Pause() = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t OneByOne() = 0;
    virtual int32_t Fast() = 0;
    virtual int32_t Slow() = 0;
    virtual int32_t SetPlayPos(int32_t percent) = 0;
    virtual int32_t GetPlayPos(int32_t* percent) = 0;
    virtual int32_t SetPlayBackAttr(int32_t length, int32_t follow) = 0;
    virtual int32_t GetPlayBackAttr(QX_PLAYER_PlayBackAttr* out) = 0;
    // Stops playing, closes the file and releases the engine's threads.
    virtual int32_t Shutdown() = 0;
};

class ITalk {
public:
    virtual ~ITalk() = default;
    virtual int32_t SetAudioAttr(const QX_PLAYER_AudioAttr* audio) = 0;
    virtual int32_t Start(IPlayerTalkSink* sink) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t IsTalking() const = 0;
    virtual int32_t GetMicVolume(int32_t* left, int32_t* right) = 0;
    virtual int32_t SetMicVolume(int32_t left, int32_t right) = 0;
    virtual int32_t GetSpeakerVolume(int32_t* left, int32_t* right) = 0;
    virtual int32_t SetSpeakerVolume(int32_t left, int32_t right) = 0;
    virtual int32_t SetMute(int32_t mute) = 0;
};

// Makes the parts of one player, in the player's creation order. NULL means
// the part is not available; an allocation failure throws std::bad_alloc.
class PlayerPartFactory {
public:
    virtual ~PlayerPartFactory() = default;
    virtual std::unique_ptr<IVideoDecodeManager> MakeVideoDecodeManager(IPlayerFrameSink* sink);
    virtual std::unique_ptr<IDisplay> MakeDisplay();
    virtual std::unique_ptr<IAudioDecodeManager> MakeAudioDecodeManager();
    virtual std::unique_ptr<ISoundOutput> MakeSoundOutput();
    virtual std::unique_ptr<ISnapshot> MakeSnapshot(IDisplay* display);
    virtual std::unique_ptr<IWatermarkCtl> MakeWatermarkCtl(IDisplay* display,
                                                            IVideoDecodeManager* videoDecode);
    virtual std::unique_ptr<IRecorder> MakeRecorder(const QX_PLAYER_VideoAttr* video,
                                                    const QX_PLAYER_AudioAttr* audio,
                                                    IPlayerStateSink* listener);
    virtual std::unique_ptr<IFileEngine> MakeFileEngine();
    virtual std::unique_ptr<ITalk> MakeTalk(IPlayerStateSink* listener);
};

// The factory the public interface uses.
PlayerPartFactory& DefaultPartFactory();

}  // namespace plavex
