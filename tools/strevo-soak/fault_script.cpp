/*
 * Runs a rotating schedule of injected camera faults and records how each channel noticed the loss
 * and played again. Tick first follows every open record, then, when startNew is set and the
 * period has passed, Start hands the next fault kind to the next playing channel that has none
 * running. open_ maps each channel to its running record's index in records_, so a channel carries
 * at most one fault. lossesBefore_ and framesBefore_ hold the channel's counters at the fault's
 * start, and Follow compares against them to decide detection and resumption. Close frees the
 * channel, and Finish closes whatever is still open.
 */
#include "fault_script.h"

#include <algorithm>

namespace soak {

namespace {

// started_ indexes this modulo kTurnCount, so with five kinds the sixth fault started is a drop
// again.
constexpr FaultKind kTurns[] = {FaultKind::kDrop, FaultKind::kRestart, FaultKind::kSilence,
                                FaultKind::kBadReply, FaultKind::kBadPacket};
constexpr int kTurnCount = int(sizeof kTurns / sizeof kTurns[0]);
// A malformed packet is passed over: the link must hold this long after it.
constexpr uint32_t kBadPacketWatchMs = 3000;

}  // namespace

const char* FaultName(FaultKind kind) {
    switch (kind) {
        case FaultKind::kDrop:
            return "drop";
        case FaultKind::kRestart:
            return "restart";
        case FaultKind::kSilence:
            return "silence";
        case FaultKind::kBadReply:
            return "bad-reply";
        case FaultKind::kBadPacket:
            return "bad-packet";
    }
    return "?";
}

FaultScript::FaultScript(std::vector<SoakChannel*> channels,
                         std::vector<camsim::CameraSim*> cameras, ScriptOptions options)
    : channels_(std::move(channels)),
      cameras_(std::move(cameras)),
      options_(options),
      open_(channels_.size(), -1),
      lossesBefore_(channels_.size(), 0),
      framesBefore_(channels_.size(), 0) {}

bool FaultScript::Busy() const {
    return std::any_of(open_.begin(), open_.end(), [](int i) { return i >= 0; });
}

void FaultScript::Tick(uint64_t nowMs, bool startNew) {
    for (size_t c = 0; c < open_.size(); ++c) {
        if (open_[c] >= 0) Follow(records_[size_t(open_[c])], nowMs);
    }
    if (!startNew) return;
    // The first call only sets the deadline: a first tick at 1000 with everyMs 4000 brings the
    // first fault at 5000.
    if (nextMs_ == 0) nextMs_ = nowMs + options_.everyMs;
    if (nowMs < nextMs_) return;
    // The next deadline is counted from now even when Start finds no eligible channel, so a
    // skipped turn waits a full period.
    nextMs_ = nowMs + options_.everyMs;
    Start(nowMs);
}

// The next kind in turn goes to the next channel that plays with no fault
// of its own running.
void FaultScript::Start(uint64_t nowMs) {
    const int n = int(channels_.size());
    for (int step = 0; step < n; ++step) {
        // The scan starts at started_ modulo n, so the channel turn and the kind turn advance
        // together; a busy or non-playing channel passes its turn to the next eligible one.
        const int c = (started_ + step) % n;
        if (open_[size_t(c)] >= 0 || channels_[size_t(c)]->State() != ChannelState::kPlaying) {
            continue;
        }
        FaultRecord record;
        record.channel = c;
        record.kind = kTurns[started_ % kTurnCount];
        record.atMs = nowMs;
        // Only a malformed packet is meant to leave the link up; the other kinds are judged by a
        // link loss.
        record.expectLoss = record.kind != FaultKind::kBadPacket;
        lossesBefore_[size_t(c)] = channels_[size_t(c)]->LinkLosses();
        framesBefore_[size_t(c)] = channels_[size_t(c)]->Frames();
        camsim::CameraSim& camera = *cameras_[size_t(c)];
        switch (record.kind) {
            case FaultKind::kDrop:
                camera.DropStreams();
                record.backAtMs = nowMs;
                break;
            case FaultKind::kRestart:
                camera.Restart(options_.restartMs);
                record.backAtMs = nowMs + options_.restartMs;
                break;
            case FaultKind::kSilence:
                camera.SetSilent(true);
                break;
            case FaultKind::kBadReply:
                // The first reconnect meets the unreadable reply, the next
                // round plays.
                camera.SetMalformedReplies(1);
                camera.DropStreams();
                record.backAtMs = nowMs;
                record.allowedRounds = 2;
                break;
            case FaultKind::kBadPacket:
                camera.InjectBadPacket();
                break;
        }
        open_[size_t(c)] = int(records_.size());
        records_.push_back(record);
        ++started_;
        return;
    }
}

void FaultScript::Follow(FaultRecord& record, uint64_t nowMs) {
    SoakChannel& channel = *channels_[size_t(record.channel)];
    const bool lost = channel.LinkLosses() > lossesBefore_[size_t(record.channel)];
    if (!record.expectLoss) {
        record.lostAnyway = lost;
        // After the watch window, resumed means frames kept arriving since the fault; lostAnyway
        // has been refreshed on every tick before that.
        if (nowMs - record.atMs >= kBadPacketWatchMs) {
            record.resumed = channel.Frames() > framesBefore_[size_t(record.channel)];
            Close(record);
        }
        return;
    }
    if (!record.detected && lost) {
        record.detected = true;
        // detectMs runs to the time the library reported the loss, not to the tick that noticed
        // it.
        record.detectMs = channel.LostAtMs() - record.atMs;
        if (record.kind == FaultKind::kSilence) {
            cameras_[size_t(record.channel)]->SetSilent(false);
            // A silence ends once its loss is seen, so the camera's return counts from the loss
            // itself.
            record.backAtMs = channel.LostAtMs();
        }
    }
    if (!record.detected) {
        // A loss never seen within giveUpMs closes the record with detected still false.
        if (nowMs - record.atMs >= options_.giveUpMs) Close(record);
        return;
    }
    // PlayingAtMs must not precede LostAtMs, or the play would be the one from before this loss.
    if (channel.State() == ChannelState::kPlaying && channel.PlayingAtMs() >= channel.LostAtMs()) {
        record.resumed = true;
        // Counted from the later of the camera's return and the loss. For example, a restart at
        // 1000 with restartMs 5000 gives backAtMs 6000; with a loss at 1200 and play at 6500,
        // resumeMs is 500. A play before that point gives 0.
        const uint64_t from = std::max(record.backAtMs, channel.LostAtMs());
        record.resumeMs = channel.PlayingAtMs() > from ? channel.PlayingAtMs() - from : 0;
        Close(record);
    } else if (nowMs - record.atMs >= options_.resumeLimitMs) {
        Close(record);
    }
}

void FaultScript::Close(FaultRecord& record) {
    // Also undoes a silence whose loss was never detected, so the camera does not stay mute after
    // a give-up.
    if (record.kind == FaultKind::kSilence) cameras_[size_t(record.channel)]->SetSilent(false);
    record.done = true;
    open_[size_t(record.channel)] = -1;
}

void FaultScript::Finish() {
    for (size_t c = 0; c < open_.size(); ++c) {
        if (open_[c] >= 0) Close(records_[size_t(open_[c])]);
    }
}

}  // namespace soak
