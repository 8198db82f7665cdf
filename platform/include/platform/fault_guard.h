// Runs a function so that a hardware fault inside it (an access fault, an
// integer division by zero or overflow) ends the call instead of the
// process. Meant for code the library does not control: user callbacks and
// records read through user pointers. Frames left by a fault are not
// unwound (their destructors do not run), so the guarded function must hold
// no lock and own nothing that outlives it.
#pragma once

#include <cstdint>
#include <utility>

namespace plat {

// Runs fn(context); true when it ended in a fault rather than returning.
// Calls nest: a fault ends the innermost guarded call of its thread. A C++
// exception thrown by fn passes through.
bool CallCatchingFaults(void (*fn)(void*), void* context);

// Runs fn() (returning int32_t) and returns its result, or faultCode when it
// faulted or threw.
template <class Fn>
int32_t CallReportingFaults(int32_t faultCode, Fn&& fn) noexcept {
    struct Call {
        Fn& fn;
        int32_t result;
    } call{fn, faultCode};
    bool threw = false;
    try {
        const bool faulted = CallCatchingFaults(
            [](void* context) {
                Call& c = *static_cast<Call*>(context);
                c.result = c.fn();
            },
            &call);
        if (faulted) return faultCode;
    } catch (...) {
        threw = true;
    }
    return threw ? faultCode : call.result;
}

}  // namespace plat
