// Stand-ins for the connection supervisor's tests: a streaming side with a
// lock of its own that answers connects as a test scripts them, a window
// thread's notice queue, and the watchdog that ends a deadlocked test.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/event.h"
#include "platform/thread.h"
#include "reconnect/reconnect_supervisor.h"
#include "watchdog.h"

namespace panoctl::standin {

class NoticeQueue : public PanelPoster {
public:
    void Post(PanelNotice notice) override {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(std::move(notice));
        changed_.notify_all();
    }
    std::vector<PanelNotice> Drain() {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<PanelNotice> out;
        for (PanelNotice& n : queue_) out.push_back(std::move(n));
        queue_.clear();
        return out;
    }
    // Waits (bounded) until a notice matching `match` was posted; it and
    // everything before it are taken from the queue.
    bool WaitFor(const std::function<bool(const PanelNotice&)>& match, int timeoutMs = 10000) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
            for (size_t i = 0; i < queue_.size(); ++i) {
                if (!match(queue_[i])) continue;
                queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(i) + 1);
                return true;
            }
            return false;
        });
    }
    bool WaitStatus(int32_t slot, StatusText text, int timeoutMs = 10000) {
        return WaitFor(
            [&](const PanelNotice& n) {
                return n.kind == NoticeKind::kStatus && n.slot == slot && n.a == int32_t(text);
            },
            timeoutMs);
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<PanelNotice> queue_;
};

// A scripted streaming side. Its state calls take `lib`, a plain lock that
// stands for the library's own: held by a thread raising events, it keeps
// the others' calls waiting, as the library's event turn does. Tests raise
// events under it; the supervisor's event side never calls the stand-in back
// (a plain lock taken again on that thread would hang, caught by the
// watchdog), and the stand-in runs no test callback under it.
class Port : public ChannelPort {
public:
    std::mutex lib;
    std::function<int32_t(int32_t slot, int calls)> onConnect;
    std::function<void(int32_t slot)> onDisConnect;
    std::atomic<int32_t> state[kSupervisedSlots];
    std::atomic<int> connects[kSupervisedSlots];
    std::atomic<int> disconnects[kSupervisedSlots];
    std::atomic<int> resumes[kSupervisedSlots];

    Port() {
        for (int i = 0; i < kSupervisedSlots; ++i) {
            state[i] = 4;
            connects[i] = 0;
            disconnects[i] = 0;
            resumes[i] = 0;
        }
    }
    int32_t Connect(int32_t slot) override {
        const int calls = ++connects[slot];
        if (!onConnect) return 0;
        return onConnect(slot, calls);
    }
    int32_t DisConnect(int32_t slot) override {
        {
            std::lock_guard<std::mutex> hold(lib);
            ++disconnects[slot];
            state[slot] = 4;
        }
        // What the library raises from inside its disconnect (a link loss).
        if (onDisConnect) onDisConnect(slot);
        return 0;
    }
    int32_t GetState(int32_t slot, int32_t* out) override {
        std::lock_guard<std::mutex> hold(lib);
        *out = state[slot].load();
        return 0;
    }
    void ResumeRecording(int32_t slot) override {
        ++resumes[slot];
        resumed.Set();
    }
    plat::Event resumed{true, false};
    int TotalConnects() const {
        int n = 0;
        for (const auto& c : connects) n += c.load();
        return n;
    }
};

}  // namespace panoctl::standin
