// Commands for one worker thread: callers post, the worker takes them all
// between its steps and waits on the queue's event for the next one. The
// event can also be set without a command, for changes the worker looks at
// itself (a buffer freed by another thread, a flag set under the worker's
// own lock). Commands are moved in and out: a job may own what it carries.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "platform/event.h"

namespace plat {

template <class Command>
class CommandQueue {
public:
    CommandQueue() = default;
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    void Post(Command c) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            commands_.push_back(std::move(c));
        }
        wake_.Set();
    }
    // Wakes the worker without a command.
    void Wake() { wake_.Set(); }
    // Every command posted since the last take, oldest first.
    std::vector<Command> TakeAll() {
        std::vector<Command> taken;
        std::lock_guard<std::mutex> hold(lock_);
        taken.swap(commands_);
        return taken;
    }
    bool Pending() {
        std::lock_guard<std::mutex> hold(lock_);
        return !commands_.empty();
    }
    // Commands left over from a worker that has ended, and its wake-up.
    void Clear() {
        std::lock_guard<std::mutex> hold(lock_);
        commands_.clear();
        wake_.Reset();
    }
    // True when a post or a wake came within timeoutMs (kWaitForever: no
    // limit); one wait consumes every wake before it.
    bool Wait(uint32_t timeoutMs) { return wake_.Wait(timeoutMs); }

private:
    std::mutex lock_;
    std::vector<Command> commands_;
    Event wake_{false, false};
};

}  // namespace plat
