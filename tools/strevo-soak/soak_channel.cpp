/*
 * Wraps one streaming-library handle whose callbacks run on the library's threads and only bump
 * atomic counters and timestamps. The soak loop's thread compares those counters with its own
 * snapshots (playingAtStart_, playingBefore_, lostSeen_ and others) to see what happened since it
 * last looked. Open must succeed before any connect. StartConnect and WaitPlaying bring up a first
 * connect, Tick then reconnects after lost links, and Close, also run by the destructor,
 * disconnects and releases the handle. A short event trace under traceLock_ serves to report
 * connects that did not play.
 */
#include "soak_channel.h"

#include <cstdio>
#include <utility>

#include "platform/clock.h"

namespace soak {

namespace {

// A connect attempt without any answer is given up after this long.
constexpr uint32_t kAttemptLimitMs = 15000;
constexpr uint32_t kPollMs = 10;
constexpr size_t kTraceKept = 12;

}  // namespace

SoakChannel::SoakChannel(int index, std::string url, uint32_t roundMs)
    : index_(index), url_(std::move(url)), roundMs_(roundMs) {}

SoakChannel::~SoakChannel() {
    Close();
}

bool SoakChannel::Open() {
    // The calls stop at the first nonzero answer, but a handle already initialized stays in
    // handle_, so Close still releases it.
    if (QX_STRKIT_Initialize(&handle_) != 0) return false;
    QX_PLAYER_Handle player = nullptr;
    return QX_STRKIT_SetEventCallBack(handle_, index_, OnEvent, this) == 0 &&
           QX_STRKIT_GetPlayerHandle(handle_, &player) == 0 &&
           QX_PLAYER_SetDecCallBack(player, OnPicture, this) == 0 &&
           QX_STRKIT_SetUrl(handle_, url_.c_str()) == 0;
}

void SoakChannel::Close() {
    // A repeated Close does nothing once the handle is cleared.
    if (handle_ == nullptr) return;
    QX_STRKIT_DisConnect(handle_);
    QX_STRKIT_Uninitialize(handle_);
    handle_ = nullptr;
    state_ = ChannelState::kIdle;
}

int QX_STDCALL SoakChannel::OnEvent(int32_t, int32_t event, void*, int32_t, void* user) {
    auto* self = static_cast<SoakChannel*>(user);
    const uint64_t now = plat::MonotonicMs();
    self->NoteEvent(event, now);
    switch (event) {
        case QX_STRKIT_EVENT_PLAYING:
            self->playingAt_ = now;
            ++self->playingCount_;
            break;
        case QX_STRKIT_EVENT_LINK_LOST:
            self->lostAt_ = now;
            ++self->lostCount_;
            break;
        case QX_STRKIT_EVENT_CONNECT_FAILED:
        case QX_STRKIT_EVENT_AUTH_FAILED:
            ++self->failedCount_;
            break;
        default:
            break;
    }
    return 0;
}

void SoakChannel::NoteEvent(int32_t event, uint64_t nowMs) {
    std::lock_guard<std::mutex> guard(traceLock_);
    // Only the first kTraceKept events are kept, so the trace shows how a connect began rather
    // than its latest events.
    if (trace_.size() < kTraceKept) trace_.emplace_back(event, nowMs);
}

std::string SoakChannel::ConnectTrace() const {
    int32_t state = -1;
    QX_STRKIT_GetState(handle_, QX_STRKIT_STATE_STREAM, &state);
    char text[64];
    snprintf(text, sizeof text, "connect answered 0x%08X, events", unsigned(connectAnswer_));
    std::string out = text;
    std::lock_guard<std::mutex> guard(traceLock_);
    for (const auto& [event, atMs] : trace_) {
        snprintf(text, sizeof text, " %d@%llu", int(event),
                 (unsigned long long)(atMs - connectStartedMs_));
        out += text;
    }
    snprintf(text, sizeof text, "; %llu ms since; session state %d",
             (unsigned long long)(plat::MonotonicMs() - connectStartedMs_), int(state));
    return out + text;
}

int QX_STDCALL SoakChannel::OnPicture(QX_PLAYER_Handle, QX_PLAYER_FrameInfo*, void* user, int) {
    SoakChannel* self = static_cast<SoakChannel*>(user);
    // Post-increment: only the call that finds the count at zero stamps the first picture.
    if (self->frames_++ == 0) self->firstPictureMs_ = plat::MonotonicMs();
    return 0;
}

// A connect thread ends just after its last event; until then a connect is
// refused as busy.
int32_t SoakChannel::ConnectWhenIdle(uint32_t timeoutMs) {
    const uint64_t end = plat::MonotonicMs() + timeoutMs;
    int32_t r = QX_STRKIT_Connect(handle_);
    while (r == QX_STRKIT_ERR_BUSY && plat::MonotonicMs() < end) {
        plat::SleepMs(kPollMs);
        r = QX_STRKIT_Connect(handle_);
    }
    return r;
}

bool SoakChannel::StartConnect(uint32_t timeoutMs) {
    // Snapshots taken before the connect call, so WaitPlaying and ConnectReportedFailed count only
    // this connect's events.
    playingAtStart_ = playingCount_;
    failedAtStart_ = failedCount_;
    lostSeen_ = lostCount_;
    {
        std::lock_guard<std::mutex> guard(traceLock_);
        trace_.clear();
        connectStartedMs_ = plat::MonotonicMs();
    }
    connectAnswer_ = ConnectWhenIdle(timeoutMs);
    return connectAnswer_ == 0;
}

bool SoakChannel::WaitPlaying(uint32_t timeoutMs) {
    const uint64_t end = plat::MonotonicMs() + timeoutMs;
    while (playingCount_ == playingAtStart_ && failedCount_ == failedAtStart_ &&
           plat::MonotonicMs() < end) {
        plat::SleepMs(kPollMs);
    }
    // A failure event ends the wait, but a play that also arrived still counts as playing.
    if (playingCount_ == playingAtStart_) return false;
    state_ = ChannelState::kPlaying;
    return true;
}

int32_t SoakChannel::Disconnect() {
    state_ = ChannelState::kIdle;
    attemptPending_ = false;
    return QX_STRKIT_DisConnect(handle_);
}

void SoakChannel::Tick(uint64_t nowMs) {
    // A new loss moves a playing channel to kLost; only the first retry is at once.
    if (state_ == ChannelState::kPlaying && lostCount_ != lostSeen_) {
        lostSeen_ = lostCount_;
        state_ = ChannelState::kLost;
        nextAttemptMs_ = nowMs;  // the first attempt at once
        attemptPending_ = false;
    }
    if (state_ != ChannelState::kLost) return;
    if (attemptPending_) {
        if (playingCount_ != playingBefore_) {
            state_ = ChannelState::kPlaying;
            attemptPending_ = false;
            lostSeen_ = lostCount_;
            return;
        }
        const bool failed = failedCount_ != failedBefore_;
        // A pending attempt gets up to 15 s unless a failure is reported; once it ends, a new
        // connect waits for the round.
        if (!failed && nowMs - attemptStartedMs_ < kAttemptLimitMs) return;
        attemptPending_ = false;
    }
    if (nowMs < nextAttemptMs_) return;
    playingBefore_ = playingCount_;
    failedBefore_ = failedCount_;
    const int32_t r = QX_STRKIT_Connect(handle_);
    if (r == QX_STRKIT_ERR_BUSY) return;  // the last attempt's thread is ending: next tick
    ++attempts_;
    attemptStartedMs_ = nowMs;
    // Rounds run from each attempt's start: roundMs 2000 and an attempt at 10000 that fails at
    // 10500 give the next at 12000.
    nextAttemptMs_ = nowMs + roundMs_;
    // Any other refusal still counts as an attempt but is not pending, so the next try comes a
    // round later.
    attemptPending_ = r == 0;
}

}  // namespace soak
