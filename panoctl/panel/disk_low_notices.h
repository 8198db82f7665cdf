// Which channels have told the user that their disk is down to the
// recorder's free-space floor. The notice shows once per channel while that
// lasts: a page that starts recording again and again below the floor gets
// each start refused, but stacks up no boxes. A recording of the channel
// that starts, or the user choosing a file to record the channel into,
// lets the next one show. Any thread may ask.
#pragma once

#include <atomic>
#include <cstdint>

namespace panoctl {

class DiskLowNotices {
public:
    // True when slot's notice is to show now (and it is then counted as
    // shown); a slot outside 0..31 always shows.
    bool Due(int32_t slot);
    // Slot's next notice shows again.
    void Rearm(int32_t slot);

private:
    std::atomic<uint32_t> shown_{0};  // bit n: slot n's notice is out
};

}  // namespace panoctl
