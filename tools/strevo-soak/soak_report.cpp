/*
 * Turns the figures a soak run gathered into a printed report and a verdict. PrintReport prints
 * lines per channel, per fault and per process stage, then one PASS/FAIL line per target through
 * Target. Each target's result is folded into either the functional or the timing flag of the
 * Verdict. The growth target compares stages 1 and 2, so it needs at least three stages. The
 * cycles target is left out when no cycles were asked for.
 */
#include "soak_report.h"

#include <algorithm>
#include <cstdio>

namespace soak {

namespace {

// Count, least, greatest and sum of millisecond values, printed as one summary.
struct Spread {
    int count = 0;
    uint64_t min = 0, max = 0, sum = 0;
    void Add(uint64_t v) {
        // The first value sets min outright; otherwise the zero it starts at would stay the
        // minimum.
        min = count == 0 ? v : std::min(min, v);
        max = std::max(max, v);
        sum += v;
        ++count;
    }
    std::string Text() const {
        if (count == 0) return "none";
        char text[96];
        // The average is integer division: 1000, 1500 and 2001 ms sum to 4501, which prints as avg
        // 1500.
        snprintf(text, sizeof text, "%d, ms min %llu avg %llu max %llu", count,
                 (unsigned long long)min, (unsigned long long)(sum / uint64_t(count)),
                 (unsigned long long)max);
        return text;
    }
};

double Mb(uint64_t bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

void PrintChannels(const ReportInput& in) {
    // Processor time is shared out by channel count. For example, 3 s over a 30 s fault phase with
    // 2 channels gives 1.5 s and 5.0 % of one core per channel.
    const double n = double(in.channels.size());
    for (SoakChannel* channel : in.channels) {
        Spread detect, resume;
        int expected = 0, expectedLosses = 0;
        // Faults belong to a channel by index. Every fault on it counts toward the fault total,
        // and each detected loss counts toward the losses column.
        for (const FaultRecord& f : in.faults) {
            if (f.channel != channel->Index()) continue;
            ++expected;
            if (f.detected) detect.Add(f.detectMs), ++expectedLosses;
            if (f.detected && f.resumed) resume.Add(f.resumeMs);
        }
        printf("channel %d: %llu pictures decoded, %d faults, link losses %d (%d expected)\n",
               channel->Index(), (unsigned long long)channel->Frames(), expected,
               channel->LinkLosses(), expectedLosses);
        printf("channel %d: loss detected %s; playing again %s; %d reconnect attempts\n",
               channel->Index(), detect.Text().c_str(), resume.Text().c_str(),
               channel->ConnectAttempts());
    }
    printf("processor time: %.2f s in %.0f s of faults, %.2f s (%.1f %% of one core) per channel\n",
           in.faultCpuSeconds, in.faultSeconds, in.faultCpuSeconds / n,
           in.faultSeconds > 0 ? 100.0 * in.faultCpuSeconds / n / in.faultSeconds : 0.0);
}

void PrintFaults(const ReportInput& in) {
    for (size_t i = 0; i < in.faults.size(); ++i) {
        const FaultRecord& f = in.faults[i];
        printf("fault %zu: channel %d %s: ", i, f.channel, FaultName(f.kind));
        // A malformed-packet fault reports whether the link and pictures survived. A loss fault
        // reports one of three outcomes: never detected, detected but not playing again, or both
        // with their times.
        if (!f.expectLoss) {
            printf("%s, pictures %s\n", f.lostAnyway ? "link lost" : "link held",
                   f.resumed ? "went on" : "stopped");
        } else if (!f.detected) {
            printf("no link loss reported\n");
        } else if (!f.resumed) {
            printf("loss after %llu ms, never played again\n", (unsigned long long)f.detectMs);
        } else {
            printf("loss after %llu ms, playing %llu ms after the camera's return\n",
                   (unsigned long long)f.detectMs, (unsigned long long)f.resumeMs);
        }
    }
}

// Returns ok unchanged, so each caller can fold the line's result into a flag with &=.
bool Target(bool ok, const std::string& text) {
    printf("%s %s\n", ok ? "PASS" : "FAIL", text.c_str());
    return ok;
}

}  // namespace

Verdict PrintReport(const ReportInput& in) {
    PrintChannels(in);
    PrintFaults(in);
    for (const Stage& s : in.stages) {
        printf("process %s: %s handles, %ld threads, %.1f MB private", s.name.c_str(),
               s.stats.handles < 0 ? "?" : std::to_string(s.stats.handles).c_str(), s.stats.threads,
               Mb(s.stats.privateBytes));
        if (s.stats.heapInUseBytes > 0) printf(", %.1f MB heap in use", Mb(s.stats.heapInUseBytes));
        if (s.stats.drawWorkers > 0) printf(" (and %ld DirectDraw workers)", s.stats.drawWorkers);
        printf("\n");
    }
    int expected = 0, detectedInTime = 0, resumedInTime = 0, held = 0, badPackets = 0;
    int detected = 0, resumed = 0;
    uint64_t worstDetect = 0, worstResume = 0;
    for (const FaultRecord& f : in.faults) {
        // Faults with no expected loss are malformed packets. One counts as held only when the
        // link stayed up and pictures went on.
        if (!f.expectLoss) {
            ++badPackets;
            held += !f.lostAnyway && f.resumed;
            continue;
        }
        ++expected;
        if (f.detected) worstDetect = std::max(worstDetect, f.detectMs);
        detected += f.detected;
        resumed += f.detected && f.resumed;
        if (f.detected && f.detectMs <= kDetectLimitMs) ++detectedInTime;
        // The time a camera's return may take: allowed reconnect rounds times the round, plus
        // connect slack. For example, 1 round of 3000 ms plus 1500 gives 4500 ms.
        const uint64_t limit = uint64_t(f.allowedRounds) * in.roundMs + kConnectSlackMs;
        if (f.resumed) worstResume = std::max(worstResume, f.resumeMs);
        if (f.resumed && f.resumeMs <= limit) ++resumedInTime;
    }
    Verdict verdict;
    // ok aliases verdict.functional, so every &= on ok lands in the returned verdict.
    bool& ok = verdict.functional;
    char text[256];
    snprintf(text, sizeof text,
             "every link loss reported and every channel playing again (%d "
             "and %d of %d)",
             detected, resumed, expected);
    // expected > 0 makes a run without any loss fault fail instead of passing with nothing
    // checked.
    ok &= Target(detected == expected && resumed == expected && expected > 0, text);
    snprintf(text, sizeof text,
             "link loss detected within 10 s (+1 s for the disconnect before the report: %d of "
             "%d, worst %llu ms)",
             detectedInTime, expected, (unsigned long long)worstDetect);
    verdict.timing &= Target(detectedInTime == expected && expected > 0, text);
    snprintf(text, sizeof text,
             "a returning camera streams again within the next reconnect round (%d of %d, "
             "worst %llu ms)",
             resumedInTime, expected, (unsigned long long)worstResume);
    verdict.timing &= Target(resumedInTime == expected && expected > 0, text);
    snprintf(text, sizeof text, "a malformed packet is passed over, the link held (%d of %d)", held,
             badPackets);
    // With no malformed packets this passes, since 0 equals 0.
    ok &= Target(held == badPackets, text);
    bool pictures = true;
    for (SoakChannel* c : in.channels) pictures &= c->Frames() > 0;
    ok &= Target(pictures, "every channel decoded pictures");
    if (in.stages.size() >= 3) {
        // Stage 1 is taken after the warm-up cycles and stage 2 after the measured cycles, so the
        // warm-up's own growth stays out of the comparison.
        const ProcessStats& a = in.stages[1].stats;
        const ProcessStats& b = in.stages[2].stats;
        // Where the heap in use is known, that is what a leak grows; the
        // private bytes also hold what the allocator keeps for reuse after
        // threads and their blocks come and go.
        const bool heap = a.heapInUseBytes > 0 && b.heapInUseBytes > 0;
        const double memory = heap ? Mb(b.heapInUseBytes) - Mb(a.heapInUseBytes)
                                   : Mb(b.privateBytes) - Mb(a.privateBytes);
        // A negative handle count means it is unknown, so the growth prints as "?".
        const std::string handles = a.handles < 0 ? "?" : std::to_string(b.handles - a.handles);
        snprintf(text, sizeof text,
                 "no growth over %d connect/disconnect cycles: handles %s%s, threads %+ld, "
                 "memory %+.1f MB (%s)",
                 in.cyclesDone, handles.c_str(), a.handlesCounted ? "" : " (probed, not held)",
                 b.threads - a.threads, memory, heap ? "heap in use" : "private");
        // Handle slack grows with the channels: 4 channels give 8 + 4 × 4 = 24 handles.
        const long handleSlack = kHandleSlack + kHandleSlackPerChannel * long(in.channels.size());
        // Handle growth decides the target only when both counts were really counted and the first
        // is known. Otherwise only threads and memory do.
        const bool handlesHeld = a.handles >= 0 && a.handlesCounted && b.handlesCounted;
        ok &= Target((!handlesHeld || b.handles - a.handles <= handleSlack) &&
                         b.threads - a.threads <= kThreadSlack && memory <= kMemorySlackMb,
                     text);
    }
    if (in.cycles > 0) {
        snprintf(text, sizeof text,
                 "every connect of the cycles plays (%d cycles of %d, %d of %d connects failed, "
                 "the first in cycle %d)",
                 in.cyclesDone, in.cycles, in.cycleConnectsFailed, in.cycleConnects,
                 in.firstFailedCycle);
        // Passes only when every asked-for cycle ran and none of its connects failed to play.
        ok &= Target(in.cyclesDone == in.cycles && in.cycleConnectsFailed == 0, text);
    }
    return verdict;
}

}  // namespace soak
