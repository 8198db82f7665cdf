/*
 * Decides each frame whether an overlay item shows. Count-down and endless items alternate,
 * spending period frames hidden, then period frames shown, as their counter moves. Always items
 * always show. Any other mode never shows.
 */
#include "overlay/blink.h"

namespace strevo::overlay {

namespace {

// Counter / Period odd; 64-bit, so INT_MIN / -1 stays defined.
bool OddPhase(int32_t counter, int32_t period) {
    // With period 3, counters 0 to 2 give phase 0 and stay hidden, while 3 to 5 give phase 1 and
    // show.
    return period != 0 && (int64_t{counter} / period) % 2 != 0;
}

int32_t Stepped(int32_t counter, uint32_t step) {
    return static_cast<int32_t>(static_cast<uint32_t>(counter) + step);
}

}  // namespace

BlinkStep Blink(int32_t mode, int32_t period, int32_t* counter) {
    BlinkStep step;
    switch (mode) {
        case kModeCountDown:
            step.show = OddPhase(*counter, period);
            // The count-down ends on the frame its counter is 1; adding ~0u then subtracts one
            // with unsigned wrap.
            step.remove = *counter == 1;
            *counter = Stepped(*counter, ~0u);
            break;
        case kModeEndless:
            step.show = OddPhase(*counter, period);
            *counter = Stepped(*counter, 1u);
            break;
        case kModeAlways:
            // The counter of an always-shown item is left unchanged.
            step.show = true;
            break;
        default:
            break;
    }
    return step;
}

}  // namespace strevo::overlay
