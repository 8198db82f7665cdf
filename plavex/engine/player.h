// The object behind a player handle: owns the parts of one player, keeps the
// state, attribute records, volumes and user callbacks, checks every
// state-dependent operation against the state table and forwards it to the
// part that does the work.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "handle_guard.h"
#include "live_player.h"
#include "player_listeners.h"
#include "player_parts.h"
#include "qx_player.h"

namespace plavex {

// Parts report back through the three sink interfaces. The handle guard delivers its deferred
// state reports through the private listener base.
class CPlayer : public IPlayerTalkSink,
                public IPlayerStateSink,
                public IPlayerFrameSink,
                private HandleGuard::Listener {
public:
    // Makes a player with its parts; *out is NULL on failure.
    static int32_t Create(PlayerPartFactory& factory, CPlayer** out);
    // Stops everything, destroys the parts and frees the player.
    static int32_t Destroy(CPlayer* player);

    // A handle is the object's own address.
    QX_PLAYER_Handle Handle() { return this; }

    // Listener operations.
    int32_t DeliverTalk(const CMediaBuffer* buffer) override;
    // A report made while the handle guard is held here reaches the user later, and the call
    // returns 0.
    int32_t ReportState(int32_t type, int32_t value) override;
    int32_t DeliverFrame(QX_PLAYER_FrameInfo* frame, int32_t extra) override;

    // Display and callbacks.
    int32_t SetDrawWnd(HWND window);
    // Null is refused.
    int32_t SetStateCallBack(QX_PLAYER_StateCallBackFn fn, void* user);
    // Null is accepted and stops frame delivery.
    int32_t SetDecCallBack(QX_PLAYER_DecCallBackFn fn, void* user);
    int32_t SetPostDrawCallBack(QX_PLAYER_PostDrawCallBackFn fn, void* user);

    // Live mode.
    int32_t Play();
    int32_t Stop();
    int32_t InputVideo(const uint8_t* data, int32_t length, uint32_t tsLow, uint32_t tsHigh);
    int32_t InputAudio(const uint8_t* data, int32_t length, uint32_t tsLow, uint32_t tsHigh);
    int32_t StartRecord(const char* path, int32_t format, int32_t mode);
    int32_t StopRecord();
    int32_t StartTalk(QX_PLAYER_TalkCallBackFn fn, void* user);
    int32_t StopTalk();

    // Media attributes.
    int32_t SetMediaAttr(int32_t kind, const void* attr);
    int32_t GetMediaAttr(int32_t kind, void* attr);
    int32_t GetMediaCaps(QX_PLAYER_VideoCaps* video, QX_PLAYER_AudioCaps* audioDecode,
                         QX_PLAYER_AudioCaps* talkEncode);

    // File playback.
    int32_t OpenFile(const char* path);
    int32_t CloseFile();
    int32_t Pause();
    int32_t OneByOne();
    int32_t Fast();
    int32_t Slow();
    int32_t SetPlayPos(int32_t percent);
    int32_t GetPlayPos(int32_t* percent);
    int32_t GetFileAttr(QX_PLAYER_FileAttr* out);
    int32_t SetPlayBackAttr(int32_t length, int32_t follow);
    int32_t GetPlayBackAttr(QX_PLAYER_PlayBackAttr* out);
    int32_t SetPlayDirection(int32_t direction);

    // Snapshots, state, sound, picture.
    int32_t SnapBmp(uint8_t* buffer, int32_t* size);
    int32_t SnapJpeg(uint8_t* buffer, int32_t* size, int32_t quality);
    int32_t GetState(int32_t type, int32_t* value);
    int32_t SetMute(int32_t kind, int32_t mute);
    int32_t GetMute(int32_t kind, int32_t* mute);
    int32_t SetVolume(int32_t kind, int32_t left, int32_t right);
    int32_t GetVolume(int32_t kind, int32_t* left, int32_t* right);
    int32_t EnhanceImage(int32_t enable, int32_t level);
    int32_t GetEnhanceState(int32_t* enable, int32_t* level);
    int32_t SetWatermarkKey(int32_t enable, const char* key);
    int32_t EnableWatermarkOsd(int32_t enable);
    int32_t EnableWatermarkLog(int32_t enable, const char* path);

    // Read without a lock from the atomic state.
    int32_t State() const { return state_.load(); }
    CLivePlayer* LiveEngine() { return live_.get(); }

private:
    // A private constructor, so players come only from Create. guard_ is bound to this object as
    // its listener.
    CPlayer() : guard_(*this) {}
    // A private destructor, so only Destroy deletes a player.
    ~CPlayer() override;

    void SetDefaults();
    int32_t CreateParts(PlayerPartFactory& factory);
    int32_t WireFileEngine(PlayerPartFactory& factory);
    int32_t WireLiveEngine();
    int32_t DestroyParts();
    // Looks op up with the current state; on success *next is the state after.
    int32_t Check(int32_t op, int32_t* next = nullptr) const;
    void SetPlayerState(int32_t state);
    int32_t StopLive();
    int32_t FileStep(int32_t op, const std::function<int32_t(IFileEngine&)>& work);
    int32_t SetDisplayAttr(const QX_PLAYER_DisplayAttr& attr);
    int32_t CheckSnapshot(int32_t op);
    int32_t ApplyMediaAttr(int32_t kind, const void* attr);
    void Deliver(int32_t type, int32_t value) override;
    int32_t CallStateCallBack(int32_t type, int32_t value);

    // Not owned. Set by CreateParts.
    PlayerPartFactory* factory_ = nullptr;
    // Owned parts. DestroyParts resets them in a fixed order, borrowers first.
    std::unique_ptr<IVideoDecodeManager> videoDecode_;
    std::unique_ptr<IDisplay> display_;
    std::unique_ptr<ISoundOutput> sound_;
    std::unique_ptr<IAudioDecodeManager> audioDecode_;
    std::unique_ptr<ISnapshot> snapshot_;
    std::unique_ptr<IRecorder> recorder_;
    std::unique_ptr<IWatermarkCtl> watermark_;
    // Created in CreateParts, or in WireLiveEngine when still empty.
    std::unique_ptr<CLivePlayer> live_;
    std::unique_ptr<IFileEngine> file_;
    std::unique_ptr<ITalk> talk_;

    // Read by DeliverTalk. While null, talk delivery returns QX_PLAYER_ERR_NULL_PTR.
    QX_PLAYER_TalkCallBackFn talkFn_ = nullptr;
    void* talkUser_ = nullptr;
    // Changed by ReportState and by Create and Destroy. Check reads it for every state-dependent
    // operation.
    std::atomic<int32_t> state_{QX_PLAYER_STATE_IDLE};
    // Stored by ReportState. ApplyMediaAttr refuses talk audio changes while talkState_ is 1.
    // GetState asks the parts instead.
    std::atomic<int32_t> recordState_{0};
    std::atomic<int32_t> talkState_{0};
    // Copied from the fixed constants by SetDefaults and only read afterwards.
    QX_PLAYER_VideoCaps videoCaps_{};
    QX_PLAYER_AudioCaps decodeCaps_{};
    QX_PLAYER_AudioCaps talkCaps_{};
    // The recorder and the file engine hold the addresses of video_ and audio_.
    QX_PLAYER_VideoAttr video_{};
    QX_PLAYER_AudioAttr talkAudio_{};
    QX_PLAYER_AudioAttr audio_{};
    // The last display flags accepted. SetDisplayAttr calls a display setter only for fields that
    // differ from these.
    QX_PLAYER_DisplayAttr displayAttr_{};
    QX_PLAYER_FileAttr fileAttr_{};
    // Levels run from 0 to 65535 and start at kFullVolume.
    int32_t talkMute_ = 0, talkLeft_ = 0, talkRight_ = 0;
    int32_t playMute_ = 0, playLeft_ = 0, playRight_ = 0;
    // The callback and its user pointer are atomics, so callbacks may be set while parts report
    // from other threads.
    std::atomic<QX_PLAYER_StateCallBackFn> stateFn_{nullptr};
    std::atomic<void*> stateUser_{nullptr};
    std::atomic<QX_PLAYER_DecCallBackFn> decFn_{nullptr};
    std::atomic<void*> decUser_{nullptr};

    // Declared last, so it is constructed after every other member and destroyed before them.
    HandleGuard guard_;
};

}  // namespace plavex
