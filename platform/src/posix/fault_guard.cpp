// Faults on POSIX: SIGSEGV, SIGBUS and SIGFPE handlers, installed on first
// use, jump back to the innermost recovery point of the faulting thread;
// with none set they hand the signal to the handler that was there before.
#include "platform/fault_guard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace plat {
namespace {

struct RecoveryPoint {
    sigjmp_buf jump;
};

thread_local RecoveryPoint* tlsPoint = nullptr;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE};
struct sigaction previous[3];

int IndexOf(int signal) {
    for (int i = 0; i < 3; ++i) {
        if (kSignals[i] == signal) return i;
    }
    return 0;
}

void OnFault(int signal, siginfo_t* info, void* context) {
    if (RecoveryPoint* point = tlsPoint) siglongjmp(point->jump, 1);
    // Not ours: restore what was there and let it see the signal.
    const struct sigaction& old = previous[IndexOf(signal)];
    if (old.sa_flags & SA_SIGINFO) {
        old.sa_sigaction(signal, info, context);
    } else if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
        old.sa_handler(signal);
    } else {
        sigaction(signal, &old, nullptr);  // the fault repeats and takes its default
    }
}

void InstallHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous[i]);
    });
}

// Puts the thread's outer recovery point back however the call ends.
struct PointScope {
    explicit PointScope(RecoveryPoint* point) : outer(point) {}
    ~PointScope() { tlsPoint = outer; }
    RecoveryPoint* const outer;
};

}  // namespace

bool CallCatchingFaults(void (*fn)(void*), void* context) {
    InstallHandlers();
    RecoveryPoint point;
    const PointScope scope(tlsPoint);
    if (sigsetjmp(point.jump, 1) != 0) return true;
    tlsPoint = &point;
    fn(context);
    return false;
}

}  // namespace plat
