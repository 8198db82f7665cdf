// Watches a scripted control from a thread of its own: a call that runs
// longer than its limit without a modal dialog up, or a message loop of the
// container's thread that stops turning, ends the process with the seed
// and the call that hung (the hung thread can no longer report anything).
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace panoctltest {

class ScriptWatchdog {
public:
    static constexpr DWORD kCallLimitMs = 2000;
    static constexpr DWORD kStallLimitMs = 500;

    explicit ScriptWatchdog(std::string run);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    // The container's thread: a call begins and ends.
    void Begin(const std::string& call);
    void End();
    // The container's thread, from a timer: its messages turn.
    void Beat();
    // A modal dialog of the container's thread is up during this call.
    void SawDialog();
    // The longest call and the longest time between beats outside calls.
    DWORD LongestCallMs() const { return longestCall_; }
    std::string LongestCall() const;
    DWORD LongestStallMs() const { return longestStall_; }

private:
    void Watch();
    void Fail(const char* what, DWORD ms);

    const std::string run_;
    mutable std::mutex lock_;
    std::string call_;  // empty between calls
    DWORD callStart_ = 0;
    bool dialog_ = false;
    std::string longestName_;
    std::atomic<DWORD> lastBeat_;
    std::atomic<DWORD> longestCall_{0}, longestStall_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace panoctltest
