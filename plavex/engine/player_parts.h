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

class CMediaBuffer;
class CStreamRingBuffer;
class CVideoDecoder;
class CVideoFrameBuffer;
struct SnapshotRequest;

// Video decode manager: owns the decoder of the current video type and the
// deinterlacer, and hands decoded pictures on.
class IVideoDecodeManager {
public:
    virtual ~IVideoDecodeManager() = default;
    virtual int32_t Open(const QX_PLAYER_VideoAttr* video, int32_t mode) = 0;
    virtual int32_t Close() = 0;
    virtual int32_t SetFrameSink(IPlayerFrameSink* sink) = 0;
    // One coded frame in; a picture out when one is ready.
    virtual int32_t Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) = 0;
    virtual int32_t SetWatermarkKey(int32_t enable, const char* key) = 0;
    virtual int32_t SetWatermarkLog(int32_t enable, const char* path) = 0;
    virtual int32_t EnhanceImage(int32_t enable, int32_t level) = 0;
    virtual int32_t GetEnhanceState(int32_t* enable, int32_t* level) = 0;
    // The decoder of the current video type (the live engine decodes
    // through it directly), or NULL.
    virtual CVideoDecoder* CurrentDecoder() { return nullptr; }
    // A decoded picture into `out`: fields combined into frames, progressive
    // pictures copied or described. out->frame.keyFlag then tells what out
    // holds: 0 a picture to show, 1 a first field kept for its pair.
    virtual int32_t Deliver(const CVideoFrameBuffer* picture, CVideoFrameBuffer* out) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
};

// Display: the renderer drawing into the caller's window.
class IDisplay {
public:
    virtual ~IDisplay() = default;
    virtual int32_t Init() = 0;  // creates the renderer
    virtual int32_t Release() = 0;
    virtual bool HasRenderer() const = 0;
    virtual int32_t SetWindow(HWND window) = 0;
    virtual int32_t Clear() = 0;
    virtual int32_t SetSurfaceMode(int32_t mode) = 0;
    virtual int32_t SetVsyncWait(int32_t wait) = 0;
    virtual int32_t SetMirror(int32_t leftRight, int32_t upDown) = 0;
    virtual int32_t SetFreeze(int32_t freeze) = 0;
    // layout: 0 4:2:0, 1 4:2:2 planar, VideoRenderer::kRepaint (the renderer's
    // own value) repaints the last picture.
    virtual int32_t Render(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t width,
                           int32_t height, int32_t yStride, int32_t uvStride, uint32_t timeStampLow,
                           uint32_t timeStampHigh, int32_t layout) = 0;
    virtual int32_t GetPictureSize(int32_t* width, int32_t* height) const = 0;
    virtual int32_t EnableOsd(int32_t enable) = 0;
    virtual int32_t SetPostDraw(QX_PLAYER_Handle handle, QX_PLAYER_PostDrawCallBackFn fn,
                                void* user) = 0;
    // The next rendered picture, copied into the request's planes.
    virtual int32_t Snapshot(SnapshotRequest*) { return QX_PLAYER_ERR_NO_RENDERER; }
    virtual int32_t SetOsdText(const char*) { return QX_PLAYER_ERR_NO_RENDERER; }
};

// Told by a sound output each time its queue moves on: a block has been
// played back (a record has left the decoded-audio queue) or the output has
// stopped. Called on the sound device's thread; it only wakes whoever waits.
class ISoundProgressSink {
public:
    virtual ~ISoundProgressSink() = default;
    virtual void OnSoundProgress() = 0;
};

// Sound output: plays decoded audio on the wave-out device.
class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    virtual int32_t SetFormat(const QX_PLAYER_AudioAttr* pcm) = 0;
    virtual int32_t Start(int32_t count) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t SetMute(int32_t mute) = 0;
    virtual int32_t Flush() = 0;
    // The decoded-audio ring that the audio decode manager writes.
    virtual CStreamRingBuffer* Ring() { return nullptr; }
    // The queue as the file engine sees it (see audio_output.h).
    virtual int32_t SetThresholds(int32_t, int32_t) { return QX_PLAYER_ERR_NULL_PTR; }
    virtual int32_t GetQueued(uint32_t*) const { return QX_PLAYER_ERR_NULL_PTR; }
    virtual int32_t GetPlayedTime(uint64_t*) const { return QX_PLAYER_ERR_NULL_PTR; }
    virtual uint32_t QueuedRecords() const { return 0; }
    virtual uint32_t QueuedMs() const { return 0; }
    virtual bool IsPlaying() const { return false; }
    // The sink told as the queue moves on (NULL: none). Once a call with
    // NULL has returned, the old sink is not being called. An output that
    // never plays never tells.
    virtual void SetProgressSink(ISoundProgressSink*) {}
};

// Audio decode manager: decodes whole coded audio frames into the sound
// output's ring.
class IAudioDecodeManager {
public:
    virtual ~IAudioDecodeManager() = default;
    virtual int32_t CreateDecoder(const QX_PLAYER_AudioAttr* audio) = 0;
    virtual int32_t DestroyDecoder() = 0;
    // The ring the PCM goes to (the sound output's).
    virtual void SetRing(CStreamRingBuffer*) {}
    // The PCM record of the current decoder (for the sound output's format).
    virtual const QX_PLAYER_AudioAttr* GetOutputAttr() const { return nullptr; }
    virtual int32_t Decode(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                           uint32_t timeStampHigh) = 0;
};

// Snapshot: the picture shown last as a BMP (kind 0) or JPEG (kind 1) file
// image in the caller's buffer.
class ISnapshot {
public:
    virtual ~ISnapshot() = default;
    virtual int32_t Take(int32_t kind, uint8_t* out, int32_t* outLength, int32_t quality) = 0;
};

class IWatermarkCtl {
public:
    virtual ~IWatermarkCtl() = default;
    virtual int32_t SetKey(int32_t enable, const char* key) = 0;
    virtual int32_t EnableOsd(int32_t enable) = 0;
    virtual int32_t EnableLog(int32_t enable, const char* path) = 0;
};

// Recorder: writes the live frames to AVI or raw H.264 files; reports its
// recording state (type 1) through the player's state sink.
class IRecorder {
public:
    virtual ~IRecorder() = default;
    virtual int32_t SetMediaAttr(const QX_PLAYER_VideoAttr* video,
                                 const QX_PLAYER_AudioAttr* audio) = 0;
    virtual int32_t StartRecord(const char* path, int32_t format, int32_t mode) = 0;
    virtual int32_t StopRecord() = 0;
    virtual int32_t IsRecording() const = 0;
    virtual int32_t WriteVideo(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                               uint32_t timeStampHigh, int32_t frameType) = 0;
    virtual int32_t WriteAudio(const uint8_t* frame, int32_t length, uint32_t timeStampLow,
                               uint32_t timeStampHigh, int32_t frameType) = 0;
    // Every key frame of the live stream while no recording runs: what a
    // recording that starts between key frames needs in front of its first
    // picture comes from the last of them.
    virtual void NoteKeyFrame(const uint8_t* /*frame*/, int32_t /*length*/) {}
    virtual int32_t Reset() = 0;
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

// File playback engine; checks the state table again with its own state and
// reports its state changes (type 0) through the listener.
class IFileEngine {
public:
    virtual ~IFileEngine() = default;
    virtual int32_t Wire(const FileEngineWiring& wiring) = 0;
    virtual int32_t OpenFile(const char* path) = 0;
    virtual int32_t Play() = 0;
    virtual int32_t Pause() = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t Fast() = 0;
    virtual int32_t Slow() = 0;
    virtual int32_t OneByOne() = 0;
    virtual int32_t CloseFile() = 0;
    virtual int32_t SetPlayPos(int32_t percent) = 0;
    virtual int32_t GetPlayPos(int32_t* percent) = 0;
    virtual int32_t SetPlayBackAttr(int32_t length, int32_t follow) = 0;
    virtual int32_t GetPlayBackAttr(QX_PLAYER_PlayBackAttr* out) = 0;
    // Stops playing, closes the file and releases the engine's threads.
    virtual int32_t Release() = 0;
};

// Talk: captures and encodes microphone audio, one frame per call of the
// talk sink; reports its talk state (type 2) through the listener.
class ITalk {
public:
    virtual ~ITalk() = default;
    virtual int32_t SetTalkAttr(const QX_PLAYER_AudioAttr* audio) = 0;
    virtual int32_t StartTalk(IPlayerTalkSink* sink) = 0;
    virtual int32_t StopTalk() = 0;
    virtual int32_t IsTalking() const = 0;
    virtual int32_t SetMute(int32_t mute) = 0;
    virtual int32_t SetMicVolume(int32_t left, int32_t right) = 0;
    virtual int32_t GetMicVolume(int32_t* left, int32_t* right) = 0;
    virtual int32_t SetSpeakerVolume(int32_t left, int32_t right) = 0;
    virtual int32_t GetSpeakerVolume(int32_t* left, int32_t* right) = 0;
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
