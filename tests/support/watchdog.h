// Ends the process when a test is not done in time: a deadlock fails the
// run instead of hanging it. Header only: the test program links the
// platform library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/event.h"
#include "platform/thread.h"

namespace qxtest {

class Watchdog {
public:
    explicit Watchdog(uint32_t seconds) {
        thread_.Start([this, seconds] {
            if (disarmed_.Wait(seconds * 1000u)) return;
            std::fprintf(stderr, "watchdog: no progress in %u s (deadlock)\n", unsigned(seconds));
            std::fflush(stderr);
            std::_Exit(3);
        });
    }
    ~Watchdog() {
        disarmed_.Set();
        thread_.Join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    plat::Event disarmed_{true, false};
    plat::Thread thread_;
};

}  // namespace qxtest
