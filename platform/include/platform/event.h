// Manual- and auto-reset events with timed waits (Win32 event semantics).
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class Event {
public:
    Event(bool manualReset, bool initiallySet);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was set within timeoutMs (kWaitForever: no limit).
    // An auto-reset event is reset by the wait that observes it.
    bool Wait(uint32_t timeoutMs);

    struct Impl;

private:
    friend int WaitAny(Event* const* events, int count, uint32_t timeoutMs);
    std::unique_ptr<Impl> impl_;
};

// Waits until one of `count` events (at most 64) is set, as the Win32
// multiple-object wait: the index of the lowest set event (consumed when it
// is auto-reset), or -1 when none was set within timeoutMs or the wait
// failed.
int WaitAny(Event* const* events, int count, uint32_t timeoutMs);

}  // namespace plat
