// The host thread behind plat::Thread: _beginthreadex (which, unlike
// CreateThread, sets up the C runtime for the new thread).
#pragma once

#include <process.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "platform/thread.h"

namespace plat {

struct Thread::Impl {
    HANDLE handle = nullptr;
    unsigned id = 0;

    static unsigned __stdcall Run(void* argument) {
        std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(argument));
        (*fn)();
        return 0;
    }
    // Created suspended so that handle and id are stored before the function
    // runs: IsCurrent() is right from the thread's first instruction.
    bool Start(std::function<void()> fn, size_t stackBytes) {
        auto* owned = new std::function<void()>(std::move(fn));
        uintptr_t started =
            _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), Run, owned,
                           CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, &id);
        if (started == 0) {
            delete owned;
            id = 0;
            return false;
        }
        handle = reinterpret_cast<HANDLE>(started);
        ResumeThread(handle);
        return true;
    }
    // A thread cannot wait for itself; it lets go of its handle instead.
    void Join() {
        if (!IsCurrent()) WaitForSingleObject(handle, INFINITE);
        CloseHandle(handle);
        handle = nullptr;
        id = 0;
    }
    bool Joinable() const { return handle != nullptr; }
    bool IsCurrent() const { return handle != nullptr && id == GetCurrentThreadId(); }
};

}  // namespace plat
