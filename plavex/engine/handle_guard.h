// Serialises the calls on one player handle that share the live input path
// (input, recording, snapshots, play and stop), which callers make from
// their receive threads and their own thread at once. State notifications
// raised while the guard is held are delivered after it is released, so no
// user callback ever runs under it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace plavex {

class HandleGuard {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void Deliver(int32_t type, int32_t value) = 0;
    };

    explicit HandleGuard(Listener& listener) : listener_(listener) {}

    // True when the calling thread holds the guard.
    bool HeldHere() const { return owner_.load() == std::this_thread::get_id(); }
    // Queues a notice for delivery at release; only the holder calls it.
    void Defer(int32_t type, int32_t value) { deferred_.push_back({type, value}); }

    class Scope {
    public:
        explicit Scope(HandleGuard& guard) : guard_(guard) {
            guard_.mutex_.lock();
            guard_.owner_.store(std::this_thread::get_id());
        }
        ~Scope() {
            std::vector<Notice> notices;
            notices.swap(guard_.deferred_);
            guard_.owner_.store(std::thread::id());
            guard_.mutex_.unlock();
            for (const Notice& n : notices) guard_.listener_.Deliver(n.type, n.value);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        HandleGuard& guard_;
    };

private:
    struct Notice {
        int32_t type;
        int32_t value;
    };

    Listener& listener_;
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::vector<Notice> deferred_;
};

}  // namespace plavex
