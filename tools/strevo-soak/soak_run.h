// A soak run: cameras in this process, one channel each, then the phases
// (connect, recording splits, scripted faults, connect/disconnect cycles)
// and the report.
#pragma once

#include <cstdint>
#include <string>

namespace soak {

struct RunOptions {
    std::string streamFile;
    int channels = 4;
    uint32_t seconds = 30;  // of scripted faults
    int cycles = 20;        // connect/disconnect cycles after the faults
    // Non-zero: the cycles end after this long even when not all are done
    // (a long run that must end by a given time).
    uint32_t cycleLimitSeconds = 0;
    uint32_t faultEveryMs = 4000;
    uint32_t roundMs = 3000;
    uint32_t restartMs = 5000;       // a camera gone five seconds, as a power cycle takes
    uint32_t packetIntervalMs = 15;  // about 25 pictures a second of the test stream
    std::string recordDir;           // a Windows-style folder; empty: no recording
    uint32_t recordMs = 2000;
    // The time targets decide the exit status too (the long run); else
    // only the others do (a short run on a busy machine).
    bool strictTiming = false;
    // The picture size the cameras announce (their stream's own), and
    // pictures a second when they send picture by picture (0: packet by
    // packet, packetIntervalMs apart).
    int width = 352;
    int height = 288;
    uint32_t picturesPerSecond = 0;
    // Non-zero: a capacity run instead of the soak: the channels play this
    // long without faults, then the processor time and memory they took.
    uint32_t capacitySeconds = 0;
    // The capacity run's channels drawn into windows (where there is a
    // window system), with the time to each one's first drawn picture.
    bool draw = false;
};

// 0 when the targets pass (the time targets only with strictTiming), 1
// when one fails, 2 when the run could not start.
int RunSoak(const RunOptions& options);

}  // namespace soak
