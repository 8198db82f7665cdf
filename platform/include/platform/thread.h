// Threads that can be joined, over _beginthreadex (Windows) or pthreads.
#pragma once

#include <cstddef>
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

    // The address space a thread's stack reserves on Windows, whatever the
    // host program's own default (2 MiB in some hosts): a 32-bit host shares
    // its 2 GiB among the threads of every channel, and Wine counts a whole
    // reserve as committed. Room for callbacks into the caller's code.
    static constexpr size_t kDefaultStackBytes = size_t(1) << 20;

    // Starts fn on a new thread. False when the thread cannot be created
    // or this object already holds one. POSIX threads keep the system's
    // default stack (sanitizers there need more room).
    bool Start(std::function<void()> fn, size_t stackBytes = kDefaultStackBytes);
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
