// Threads that can be joined, over _beginthreadex (Windows) or pthreads.
#pragma once

#include <functional>
#include <memory>

namespace plat {

class Thread {
public:
    Thread();
    ~Thread();  // joins a thread still running; owners should Join() first
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;

    // Starts fn on a new thread. False when the thread cannot be created
    // or this object already holds one.
    bool Start(std::function<void()> fn);
    // Waits for the thread to end. Safe to call when none was started; on
    // the thread itself it lets go of the thread without waiting.
    void Join();
    bool Joinable() const;
    // True when called on the thread this object started.
    bool IsCurrent() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Opaque id of the calling thread, comparable for equality.
unsigned long CurrentThreadId();
// Id of the calling process.
unsigned long CurrentProcessId();

}  // namespace plat
