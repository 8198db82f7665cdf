// The talk session of a streaming handle: opens the talk connection through
// the stream adapter, has the player capture and encode the microphone,
// queues each captured frame and sends the queue from a thread of its own.
// Starting and stopping are claimed under the lock, so that two callers
// (or a caller and the send thread ending a broken talk) never both run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "context/stream_parts.h"
#include "platform/thread.h"
#include "qx_player.h"
#include "talk/talk_buffer_queue.h"

namespace strevo {

class StreamSource;

constexpr int32_t kTalkRunning = 0;
constexpr int32_t kTalkIdle = 1;

class TalkSession : public TalkSessionPart {
public:
    explicit TalkSession(StreamSdkContext* owner);
    ~TalkSession() override;

    int32_t SetUrl(const char* url) override;
    int32_t StartTalk() override;
    int32_t StopTalk() override;
    int32_t SetTalkMute(int32_t soundOn) override;
    int32_t SetTalkVolume(int32_t volume) override;
    int32_t State() const override { return state_.load(); }

    // The capture thread's step: queues one frame.
    int32_t Capture(const uint8_t* data, int32_t length, uint32_t timeStampLow);
    // The send thread's step: drops a backlog of 21 frames or more whole,
    // then sends the oldest frame (waiting up to 5 ms for one).
    int32_t SendPass(StreamSource* adapter);
    TalkBufferQueue* Queue() { return queue_.get(); }

    // Frames waiting beyond this many are dropped together.
    static constexpr int32_t kBacklogLimit = 21;

private:
    static int QX_STDCALL OnCapture(QX_PLAYER_Handle player, const uint8_t* data, int length,
                                    uint32_t timeStampLow, uint32_t timeStampHigh, void* user);
    bool Claim(int32_t wantedState);
    void Unclaim();
    int32_t OpenTalk(QX_PLAYER_Handle player, StreamSource* adapter);
    void SendLoop(StreamSource* adapter);
    void EndFromSender(StreamSource* adapter);
    QX_PLAYER_Handle Player();
    StreamSource* Adapter();

    StreamSdkContext* owner_;
    std::unique_ptr<TalkBufferQueue> queue_;
    std::mutex lock_;
    std::atomic<int32_t> state_{kTalkIdle};
    bool claimed_ = false;  // a start or stop is under way
    std::atomic<int32_t> talkType_{QX_PLAYER_AUDIO_NONE};
    plat::Thread sendThread_;
    int32_t sessionState_ = -1;
    // The live session's limit: the talk keeps every URL the session took,
    // so the two never hold different cameras.
    char url_[QX_STRKIT_URL_MAX + 1] = {};
    bool urlSet_ = false;
};

}  // namespace strevo
