// The host thread behind plat::Thread: a std::thread (pthreads).
#pragma once

#include <functional>
#include <system_error>
#include <thread>

#include "platform/thread.h"

namespace plat {

struct Thread::Impl {
    std::thread thread;

    bool Start(std::function<void()> fn) {
        try {
            thread = std::thread(std::move(fn));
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
