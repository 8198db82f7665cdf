/*
 * Waits on the event in slices of sliceMs, pumping the caller's messages before each slice.
 */
#include "reconnect/wait_pumping.h"

#include "platform/clock.h"

namespace panoctl {

bool WaitPumping(plat::Event& done, uint32_t timeoutMs, const PumpFn& pump, uint32_t sliceMs) {
    const uint64_t start = plat::MonotonicMs();
    for (;;) {
        if (pump) pump();
        if (done.Wait(sliceMs)) return true;
        // At the deadline one last pump, then a zero wait, still counts a set caused by that pump.
        if (timeoutMs != plat::kWaitForever && plat::MonotonicMs() - start >= timeoutMs) {
            if (pump) pump();
            return done.Wait(0);
        }
    }
}

}  // namespace panoctl
