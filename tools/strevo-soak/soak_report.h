// The soak run's report: per channel, per fault, the process at each stage,
// and one pass/fail line per target.
#pragma once

#include <string>
#include <vector>

#include "fault_script.h"
#include "process_stats.h"
#include "soak_channel.h"

namespace soak {

struct Stage {
    std::string name;
    ProcessStats stats;
};

struct ReportInput {
    std::vector<SoakChannel*> channels;
    std::vector<FaultRecord> faults;
    std::vector<Stage> stages;  // start, after warm-up, after the cycles, end
    uint32_t roundMs = 3000;
    int cycles = 0;               // asked for
    int cyclesDone = 0;           // done: the cycles go on past a connect that fails
    int cycleConnects = 0;        // connects the cycles made
    int cycleConnectsFailed = 0;  // of them, those that did not play in time
    int firstFailedCycle = -1;
    double faultSeconds = 0;
    double faultCpuSeconds = 0;  // processor time of the fault phase
};

// Limits of the growth target: what a heap's own bookkeeping may add, and
// the handles of connections the simulated cameras have not reaped yet (a
// few a channel; counted since Wine's handle count is probed).
constexpr long kHandleSlack = 8;
constexpr long kHandleSlackPerChannel = 4;
constexpr long kThreadSlack = 2;
constexpr double kMemorySlackMb = 16;
// The silence time-out is 10 s; the session disconnects before it reports
// the loss, which takes up to a second more (the player stops its threads).
constexpr uint64_t kDetectLimitMs = 11000;
// A connect on loopback answers well within this.
constexpr uint64_t kConnectSlackMs = 1500;

struct Verdict {
    bool functional = true;  // every fault noticed, every channel back, no growth
    bool timing = true;      // the time targets (machine load sways them)
};

// Prints the report with one PASS/FAIL line per target.
Verdict PrintReport(const ReportInput& in);

}  // namespace soak
