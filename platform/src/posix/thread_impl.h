// The host thread behind plat::Thread: a std::thread (pthreads).
#pragma once

#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/thread.h"

namespace plat {

struct Thread::Impl {
    std::thread thread;
    // Held by Start until the std::thread is stored: the new thread passes it
    // before running its function, so IsCurrent() is right from the start.
    std::mutex startGate;

    bool Start(std::function<void()> fn, size_t /*stackBytes: the system's default*/) {
        std::lock_guard<std::mutex> hold(startGate);
        try {
            thread = std::thread([this, fn = std::move(fn)] {
                { std::lock_guard<std::mutex> stored(startGate); }
                fn();
            });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    // A thread cannot wait for itself; it lets go of the thread instead.
    void Join() {
        if (IsCurrent())
            thread.detach();
        else
            thread.join();
    }
    bool Joinable() const { return thread.joinable(); }
    bool IsCurrent() const {
        return thread.joinable() && thread.get_id() == std::this_thread::get_id();
    }
};

}  // namespace plat
