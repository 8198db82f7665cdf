// Faults on Windows: a vectored exception handler, added on first use, sends
// an access fault or integer division fault of a thread inside a guarded
// call to a resume routine that jumps back to that call's recovery point.
// The jump restores only the stack and frame of the guarded call
// (__builtin_setjmp saves nothing else that the call needs: the compiler
// keeps no value in a register across it), so it works the same on x86 and
// x86-64 and needs neither frame-based handlers nor unwind tables.
#include "platform/fault_guard.h"

#include <windows.h>

#include <cstdint>

namespace plat {
namespace {

struct RecoveryPoint {
    void* jump[5];  // the builtin jump buffer
};

DWORD PointSlot() {
    static const DWORD slot = TlsAlloc();
    return slot;
}

RecoveryPoint* CurrentPoint() {
    return static_cast<RecoveryPoint*>(TlsGetValue(PointSlot()));
}

[[noreturn]] void ResumeAtRecoveryPoint() {
    __builtin_longjmp(CurrentPoint()->jump, 1);
}

bool IsGuardedFault(DWORD code) {
    return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_INT_DIVIDE_BY_ZERO ||
           code == EXCEPTION_INT_OVERFLOW;
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    if (!IsGuardedFault(info->ExceptionRecord->ExceptionCode) || CurrentPoint() == nullptr) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    // Resume as if the resume routine had been called from below the faulting
    // frame: a fresh, call-aligned stack slot well clear of its data.
    CONTEXT* context = info->ContextRecord;
#if defined(_WIN64)
    context->Rsp = ((context->Rsp - 256) & ~static_cast<DWORD64>(15)) - 8;
    context->Rip = reinterpret_cast<DWORD64>(&ResumeAtRecoveryPoint);
#else
    context->Esp = ((context->Esp - 256) & ~static_cast<DWORD>(15)) - 4;
    context->Eip = reinterpret_cast<DWORD>(&ResumeAtRecoveryPoint);
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

void InstallHandler() {
    static const PVOID handler = AddVectoredExceptionHandler(1, OnException);
    (void)handler;
}

// Puts the thread's outer recovery point back however the call ends.
struct PointScope {
    explicit PointScope(RecoveryPoint* point) : outer(point) {}
    ~PointScope() { TlsSetValue(PointSlot(), outer); }
    RecoveryPoint* const outer;
};

// Kept out of line so that the builtin setjmp has a frame of its own.
__attribute__((noinline)) bool RunFrom(RecoveryPoint& point, void (*fn)(void*), void* context) {
    if (__builtin_setjmp(point.jump) != 0) return true;
    TlsSetValue(PointSlot(), &point);
    fn(context);
    return false;
}

}  // namespace

bool CallCatchingFaults(void (*fn)(void*), void* context) {
    InstallHandler();
    RecoveryPoint point;
    const PointScope scope(CurrentPoint());
    return RunFrom(point, fn, context);
}

}  // namespace plat
