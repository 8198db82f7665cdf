// Talk: while it runs, every microphone buffer of the capture device is
// encoded with the talk codec and handed, as one frame with its time stamp,
// to the player's talk sink (the user's talk callback). The talk state is
// reported to the player with state type 2.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio_capture.h"
#include "audio_managers.h"
#include "player_parts.h"

namespace plavex {

class CTalk : public ITalk, private ICaptureSink {
public:
    static constexpr uint32_t kOutputBytes = 1024;

    CTalk(IPlayerStateSink* listener, std::unique_ptr<CCaptureDevice> capture);
    ~CTalk() override;

    int32_t SetTalkAttr(const QX_PLAYER_AudioAttr* audio) override;
    // The capture device's failure to open or start is returned, and talk
    // stays stopped.
    int32_t StartTalk(IPlayerTalkSink* sink) override;
    // Refused (QX_PLAYER_ERR_STATE) on the capture thread.
    int32_t StopTalk() override;
    int32_t IsTalking() const override { return talking_.load() ? 1 : 0; }
    int32_t GetState(uint32_t* out) const;
    int32_t SetMute(int32_t mute) override;
    int32_t SetMicVolume(int32_t left, int32_t right) override;
    int32_t GetMicVolume(int32_t* left, int32_t* right) override;
    int32_t SetSpeakerVolume(int32_t left, int32_t right) override;
    int32_t GetSpeakerVolume(int32_t* left, int32_t* right) override;
    bool OnCaptureThread() const override;
    void SetListener(IPlayerStateSink* listener) { listener_ = listener; }
    const QX_PLAYER_AudioAttr& CaptureFormat() const { return captureFormat_; }

private:
    int32_t OnCaptured(CMediaBuffer* buffer) override;
    void SetTalkState(bool talking);
    int32_t ReadVolume(int32_t (CCaptureDevice::*read)(uint32_t*, uint32_t*), int32_t* left,
                       int32_t* right);
    void CleanUp();

    IPlayerStateSink* listener_;
    std::unique_ptr<CCaptureDevice> capture_;
    const QX_PLAYER_AudioAttr* talkAttr_ = nullptr;
    QX_PLAYER_AudioAttr captureFormat_{};
    std::atomic<bool> talking_{false};
    std::atomic<int32_t> mute_{0};
    std::atomic<IPlayerTalkSink*> sink_{nullptr};
    // Held while a captured buffer is encoded and delivered; StopTalk frees
    // the encoder only once it has it.
    std::timed_mutex encodeLock_;
    std::unique_ptr<CAudioEncodeManager> encoder_;
    std::unique_ptr<CMediaBuffer> output_;
    std::vector<uint8_t> silent_;
};

}  // namespace plavex
