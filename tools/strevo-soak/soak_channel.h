// One channel of the soak run: a streaming handle watching one simulated
// camera, counting decoded pictures, and reconnecting after a lost link the
// way a live view does: a connect at once, then one every reconnect round.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "qx_strkit.h"

namespace soak {

enum class ChannelState { kIdle, kPlaying, kLost };

class SoakChannel {
public:
    SoakChannel(int index, std::string url, uint32_t roundMs);
    ~SoakChannel();
    SoakChannel(const SoakChannel&) = delete;
    SoakChannel& operator=(const SoakChannel&) = delete;

    bool Open();
    void Close();
    // Starts a connect (waiting out a connect thread that is ending); then
    // WaitPlaying waits (bounded) until the stream plays.
    bool StartConnect(uint32_t timeoutMs);
    bool WaitPlaying(uint32_t timeoutMs);
    // After WaitPlaying: whether the library reported the connect as failed
    // (rather than not answering in time).
    bool ConnectReportedFailed() const { return failedCount_ != failedAtStart_; }
    // What the last connect went through, for a connect that did not play:
    // the connect call's answer, the events since it (code@ms) and the
    // session's state now.
    std::string ConnectTrace() const;
    // The library's answer (0: disconnected).
    int32_t Disconnect();
    // Runs the reconnect machinery; called often from the soak loop.
    void Tick(uint64_t nowMs);

    ChannelState State() const { return state_; }
    int Index() const { return index_; }
    QX_STRKIT_Handle Handle() const { return handle_; }
    uint64_t Frames() const { return frames_; }
    // When the first picture was decoded (the monotonic clock; 0: none yet).
    uint64_t FirstPictureMs() const { return firstPictureMs_; }
    int LinkLosses() const { return lostCount_; }
    // When the last lost link was reported, and when the stream last played.
    uint64_t LostAtMs() const { return lostAt_; }
    uint64_t PlayingAtMs() const { return playingAt_; }
    int ConnectAttempts() const { return attempts_; }
    int FailedConnects() const { return failedCount_; }

private:
    static int QX_STDCALL OnEvent(int32_t channel, int32_t event, void* data, int32_t length,
                                  void* user);
    static int QX_STDCALL OnPicture(QX_PLAYER_Handle player, QX_PLAYER_FrameInfo* frame, void* user,
                                    int reserved);
    int32_t ConnectWhenIdle(uint32_t timeoutMs);
    void NoteEvent(int32_t event, uint64_t nowMs);

    const int index_;
    const std::string url_;
    const uint32_t roundMs_;
    QX_STRKIT_Handle handle_ = nullptr;
    ChannelState state_ = ChannelState::kIdle;

    // Written by the library's threads.
    std::atomic<uint64_t> frames_{0};
    std::atomic<uint64_t> firstPictureMs_{0};
    std::atomic<int> lostCount_{0};
    std::atomic<uint64_t> lostAt_{0};
    std::atomic<int> playingCount_{0};
    std::atomic<uint64_t> playingAt_{0};
    std::atomic<int> failedCount_{0};

    // The events since the last StartConnect (the first few).
    mutable std::mutex traceLock_;
    std::vector<std::pair<int32_t, uint64_t>> trace_;
    uint64_t connectStartedMs_ = 0;
    int32_t connectAnswer_ = 0;

    // The reconnect machinery (the soak loop's thread only).
    int lostSeen_ = 0;
    int playingAtStart_ = 0;
    int failedAtStart_ = 0;
    bool attemptPending_ = false;
    int playingBefore_ = 0;
    int failedBefore_ = 0;
    uint64_t nextAttemptMs_ = 0;
    uint64_t attemptStartedMs_ = 0;
    int attempts_ = 0;
};

}  // namespace soak
