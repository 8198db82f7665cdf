// Keeps what the panel's supervisor tells of every slot (requests and their
// answers, outcomes, connected-word changes and who made them) with the
// time each came, so that a slot that stays down can be read back step by
// step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "reconnect/slot_trace.h"

namespace panoctl_test {

class SlotTraceRecorder {
public:
    struct Entry {
        uint64_t ms;
        int32_t slot;
        panoctl::SlotStep step;
        int32_t value;
        panoctl::SlotActor who;
    };

    panoctl::SlotTraceFn Sink() {
        return [this](int32_t slot, panoctl::SlotStep step, int32_t value, panoctl::SlotActor who) {
            std::lock_guard<std::mutex> hold(lock_);
            entries_.push_back({plat::MonotonicMs(), slot, step, value, who});
        };
    }
    // Only what comes after this counts.
    void Mark() {
        std::lock_guard<std::mutex> hold(lock_);
        entries_.clear();
        start_ = plat::MonotonicMs();
    }
    uint64_t Start() const { return start_; }
    std::vector<Entry> Entries() {
        std::lock_guard<std::mutex> hold(lock_);
        return entries_;
    }
    // When the slot's first link loss was told, and when its connected
    // word next became 1; 0 for what has not come.
    void LossAndReturn(int32_t slot, uint64_t* lost, uint64_t* back) {
        *lost = *back = 0;
        for (const Entry& e : Entries()) {
            if (e.slot != slot) continue;
            if (*lost == 0 && e.step == panoctl::SlotStep::kLinkLost) *lost = e.ms;
            if (*lost != 0 && *back == 0 && e.step == panoctl::SlotStep::kConnectedWord &&
                e.value == 1)
                *back = e.ms;
        }
    }
    // True when the slot's connected word went to 0 again after `back`.
    bool DownAfter(int32_t slot, uint64_t back) {
        for (const Entry& e : Entries()) {
            if (e.slot == slot && e.ms > back && e.step == panoctl::SlotStep::kConnectedWord &&
                e.value == 0)
                return true;
        }
        return false;
    }
    // One slot's steps, one a line, in milliseconds since the mark.
    std::string Text(int32_t slot) {
        std::string text;
        for (const Entry& e : Entries()) {
            if (e.slot != slot) continue;
            char line[128];
            std::snprintf(line, sizeof line, "  %6lld ms slot %2d %-14s %-11s %d\n",
                          static_cast<long long>(e.ms - start_), int(e.slot), StepName(e.step),
                          ActorName(e.who), int(e.value));
            text += line;
        }
        return text;
    }

private:
    static const char* StepName(panoctl::SlotStep step) {
        using panoctl::SlotStep;
        switch (step) {
            case SlotStep::kRequest:
                return "request";
            case SlotStep::kPlaying:
                return "playing";
            case SlotStep::kConnectFailed:
                return "failed";
            case SlotStep::kDisconnected:
                return "disconnected";
            case SlotStep::kLinkLost:
                return "link-lost";
            case SlotStep::kRoundsBegin:
                return "rounds-begin";
            case SlotStep::kRoundsEnd:
                return "rounds-end";
            case SlotStep::kConnectedWord:
                return "connected=";
            case SlotStep::kStaleNotice:
                return "stale-notice";
            case SlotStep::kThreadLeft:
                return "thread-left";
        }
        return "?";
    }
    static const char* ActorName(panoctl::SlotActor who) {
        using panoctl::SlotActor;
        switch (who) {
            case SlotActor::kStream:
                return "stream";
            case SlotActor::kSupervisor:
                return "supervisor";
            case SlotActor::kConnectAll:
                return "connect-all";
            case SlotActor::kUser:
                return "user";
            case SlotActor::kWindow:
                return "window";
        }
        return "?";
    }

    std::mutex lock_;
    std::vector<Entry> entries_;
    uint64_t start_ = 0;
};

}  // namespace panoctl_test
