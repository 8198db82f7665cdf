// Two ways to run callbacks without holding a lock across them, both over
// one plain mutex that is released before the callback runs.
//
// CallGate: calls that an owner can shut off. Close stops new entries and
// waits for the calls other threads have in flight, never for those of its
// own thread (a callback that ends its owner from inside a call).
//
// CallTurn: callbacks delivered one thread at a time. A thread waits for its
// turn; a callback that calls back in on the same thread runs at once,
// inside the turn it already has.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

class CallGate {
public:
    // False once the gate is closed; otherwise the caller must Leave.
    bool Enter() {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!open_) return false;
        inside_.push_back(std::this_thread::get_id());
        return true;
    }
    void Leave() {
        std::lock_guard<std::mutex> hold(mutex_);
        inside_.erase(std::find(inside_.begin(), inside_.end(), std::this_thread::get_id()));
        changed_.notify_all();
    }
    void Close() {
        std::unique_lock<std::mutex> hold(mutex_);
        open_ = false;
        const std::thread::id self = std::this_thread::get_id();
        changed_.wait(hold, [&] {
            return std::all_of(inside_.begin(), inside_.end(),
                               [&](std::thread::id id) { return id == self; });
        });
    }

    class Scope {
    public:
        explicit Scope(CallGate& gate) : gate_(gate), entered_(gate.Enter()) {}
        ~Scope() {
            if (entered_) gate_.Leave();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        bool Entered() const { return entered_; }

    private:
        CallGate& gate_;
        bool entered_;
    };

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    std::vector<std::thread::id> inside_;  // one entry per call in flight
};

class CallTurn {
public:
    class Scope {
    public:
        explicit Scope(CallTurn& turn) : turn_(turn) {
            std::unique_lock<std::mutex> hold(turn_.mutex_);
            const std::thread::id self = std::this_thread::get_id();
            turn_.changed_.wait(hold, [&] { return turn_.depth_ == 0 || turn_.owner_ == self; });
            turn_.owner_ = self;
            ++turn_.depth_;
        }
        ~Scope() {
            std::lock_guard<std::mutex> hold(turn_.mutex_);
            if (--turn_.depth_ == 0) {
                turn_.owner_ = std::thread::id();
                turn_.changed_.notify_all();
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CallTurn& turn_;
    };

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id owner_;
    int depth_ = 0;
};

}  // namespace plat
