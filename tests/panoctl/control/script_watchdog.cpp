/*
 * Checks on a scripted control from a thread of its own. On the container's thread, Begin and End
 * bracket each call, Beat runs from a timer and SawDialog marks a call that put up a modal dialog.
 * Watch wakes every 50 ms, takes the same mutex and ends the process with exit code 3 once a limit
 * is passed. The longest dialog-free call and the longest gap between beats are kept for the test
 * to report.
 */
#include "script_watchdog.h"

#include <cstdio>

namespace panoctltest {

// lastBeat_ starts at construction, so a stall counts from then; thread_ is the last member
// declared, so every member Watch reads is set before the thread starts.
ScriptWatchdog::ScriptWatchdog(std::string run)
    : run_(std::move(run)), lastBeat_(::GetTickCount()), thread_([this] { Watch(); }) {}

// stop_ is checked once per 50 ms sleep, so join waits for at most about one sleep.
ScriptWatchdog::~ScriptWatchdog() {
    stop_ = true;
    thread_.join();
}

void ScriptWatchdog::Begin(const std::string& call) {
    std::lock_guard<std::mutex> hold(lock_);
    call_ = call;
    callStart_ = ::GetTickCount();
    dialog_ = false;
}

void ScriptWatchdog::End() {
    std::lock_guard<std::mutex> hold(lock_);
    // Unsigned DWORD subtraction gives the right span even when GetTickCount wraps past zero.
    const DWORD took = ::GetTickCount() - callStart_;
    if (!dialog_ && took > longestCall_) {
        longestCall_ = took;
        longestName_ = call_;
    }
    call_.clear();
    // Without this refresh, the whole call would count as a gap at the next Beat.
    lastBeat_ = ::GetTickCount();
}

std::string ScriptWatchdog::LongestCall() const {
    std::lock_guard<std::mutex> hold(lock_);
    return longestName_;
}

void ScriptWatchdog::Beat() {
    const DWORD now = ::GetTickCount();
    std::lock_guard<std::mutex> hold(lock_);
    // Inside a call without a dialog the thread's timer may run in a wait
    // of the control's own: only the gaps of the container's loop count.
    if (call_.empty() || dialog_) {
        const DWORD gap = now - lastBeat_;
        if (gap > longestStall_) longestStall_ = gap;
    }
    lastBeat_ = now;
}

void ScriptWatchdog::SawDialog() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!call_.empty()) dialog_ = true;
}

void ScriptWatchdog::Watch() {
    while (!stop_) {
        ::Sleep(50);
        std::lock_guard<std::mutex> hold(lock_);
        const DWORD now = ::GetTickCount();
        const DWORD sinceBeat = now - lastBeat_;
        // A call with a dialog up waits on the person, so only the stall limit applies to it.
        if (!call_.empty() && !dialog_ && now - callStart_ > kCallLimitMs) {
            Fail("call did not return", now - callStart_);
        }
        if ((call_.empty() || dialog_) && sinceBeat > kStallLimitMs) {
            Fail("message loop stalled", sinceBeat);
        }
    }
}

// Runs with lock_ held, so call_ is the call that hung; TerminateProcess ends the process without
// running destructors.
void ScriptWatchdog::Fail(const char* what, DWORD ms) {
    std::fprintf(stderr, "script watchdog: %s: %s, '%s', %lu ms\n", run_.c_str(), what,
                 call_.c_str(), static_cast<unsigned long>(ms));
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
}

}  // namespace panoctltest
