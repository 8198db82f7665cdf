// Ends the process when a test is not done in time: a deadlock fails the
// run instead of hanging it. Header only: the test program links the
// platform library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/event.h"
#include "platform/thread.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace qxtest {

class Watchdog {
public:
    // `what` names the work watched in the message (a test's name).
    explicit Watchdog(uint32_t seconds, std::string what = "") : what_(std::move(what)) {
        thread_.Start([this, seconds] {
            if (disarmed_.Wait(seconds * 1000u)) return;
            std::fprintf(stderr, "watchdog: no progress in %u s%s%s (deadlock)\n",
                         unsigned(seconds), what_.empty() ? "" : ": ", what_.c_str());
            std::fflush(stderr);
            End();
        });
    }
    ~Watchdog() {
        disarmed_.Set();
        thread_.Join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    // No exit code runs: a hung thread may hold the loader's lock or wait
    // in a library's detach, which an orderly exit would wait for too.
    static void End() {
#ifdef _WIN32
        ::TerminateProcess(::GetCurrentProcess(), 3);
#endif
        std::_Exit(3);
    }

    const std::string what_;
    plat::Event disarmed_{true, false};
    plat::Thread thread_;
};

}  // namespace qxtest
