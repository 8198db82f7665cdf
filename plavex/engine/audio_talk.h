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
#include "platform/call_gate.h"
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
    // Also from inside the talk sink: there the capture stops handing out
    // buffers at once, and the encoder goes when that delivery returns.
    int32_t StopTalk() override;
    int32_t IsTalking() const override { return talking_.load() ? 1 : 0; }
    int32_t GetState(uint32_t* out) const;
    int32_t SetMute(int32_t mute) override;
    int32_t SetMicVolume(int32_t left, int32_t right) override;
    int32_t GetMicVolume(int32_t* left, int32_t* right) override;
    int32_t SetSpeakerVolume(int32_t left, int32_t right) override;
    int32_t GetSpeakerVolume(int32_t* left, int32_t* right) override;
    // True on the capture thread inside a talk frame's delivery.
    bool OnCaptureThread() const;
    void SetListener(IPlayerStateSink* listener) { listener_ = listener; }
    const QX_PLAYER_AudioAttr& CaptureFormat() const { return captureFormat_; }

private:
    int32_t OnCaptured(CMediaBuffer* buffer) override;
    void SetTalkState(bool talking);
    int32_t ReadVolume(int32_t (CCaptureDevice::*read)(uint32_t*, uint32_t*), int32_t* left,
                       int32_t* right);
    int32_t Begin(IPlayerTalkSink* sink);
    void CleanUp();
    void Release();
    int32_t Encode(CMediaBuffer* buffer, IPlayerTalkSink** sink, CMediaBuffer** frame);

    IPlayerStateSink* listener_;
    std::unique_ptr<CCaptureDevice> capture_;
    const QX_PLAYER_AudioAttr* talkAttr_ = nullptr;
    QX_PLAYER_AudioAttr captureFormat_{};
    std::atomic<bool> talking_{false};
    std::atomic<int32_t> mute_{0};
    // A captured buffer is encoded under the lock and delivered inside the
    // turn, off the lock: the sink runs the caller's code, which may call
    // back in. A stop takes the turn before it frees what a delivery uses.
    plat::CallTurn deliveryTurn_;
    std::mutex lock_;  // everything below
    bool stopping_ = false;
    bool releaseAfterDelivery_ = false;  // stopped from inside the sink
    IPlayerTalkSink* sink_ = nullptr;
    std::unique_ptr<CAudioEncodeManager> encoder_;
    std::unique_ptr<CMediaBuffer> output_;
    std::vector<uint8_t> silent_;
};

}  // namespace plavex
