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
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
