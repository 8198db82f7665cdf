#include "soak_run.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "camsim/camera_sim.h"
#include "fault_script.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "soak_capacity.h"
#include "soak_channel.h"
#include "soak_report.h"
#include "soak_windows.h"

namespace soak {

namespace {

constexpr uint32_t kConnectWaitMs = 10000;
constexpr uint32_t kTickMs = 20;
constexpr int kWarmUpCycles = 3;
constexpr int kProgressEvery = 100;
// A silent camera's channel has taken in everything on its way once its
// decoded pictures stay put this long (a busy machine can hold a channel's
// threads back for half a second); the wait ends well below the silence
// limit.
constexpr uint32_t kQuietMs = 1500;
constexpr uint32_t kDrainLimitMs = 6000;
// After the last fault the channels get this long to play again.
constexpr uint32_t kSettleMs = 30000;

struct Rig {
    std::vector<std::unique_ptr<camsim::CameraSim>> cameras;
    std::vector<std::unique_ptr<SoakChannel>> channels;
    std::vector<SoakChannel*> channelList;
    std::vector<camsim::CameraSim*> cameraList;
};

// Camera i on 127.0.0.(i+1), any free port; channel i watches it.
bool Build(const RunOptions& o, Rig* rig) {
    for (int i = 0; i < o.channels; ++i) {
        camsim::Options c;
        c.streamFile = o.streamFile;
        c.address = plat::FormatIpv4(plat::kLoopback + uint32_t(i));
        c.packetIntervalMs = o.packetIntervalMs;
        c.picturesPerSecond = o.picturesPerSecond;
        c.width = o.width;
        c.height = o.height;
        c.keepRecords = false;  // its records would count as the library's growth
        auto camera = std::make_unique<camsim::CameraSim>(c);
        if (!camera->Start()) {
            fprintf(stderr, "strevo-soak: camera %d cannot start on %s\n", i, c.address.c_str());
            return false;
        }
        const std::string url = "http://" + c.address + ":" + std::to_string(camera->Port()) +
                                "/11?trans=tcp&username=admin&password=soak";
        auto channel = std::make_unique<SoakChannel>(i, url, o.roundMs);
        if (!channel->Open()) {
            fprintf(stderr, "strevo-soak: channel %d has no streaming handle\n", i);
            return false;
        }
        rig->cameraList.push_back(camera.get());
        rig->channelList.push_back(channel.get());
        rig->cameras.push_back(std::move(camera));
        rig->channels.push_back(std::move(channel));
    }
    return true;
}

// The files land in the record tree under the camera's host and channel.
void PrintRecordings(const RunOptions& o, const std::vector<uint64_t>& before,
                     const std::vector<uint64_t>& split, const std::vector<uint64_t>& after) {
    for (size_t i = 0; i < before.size(); ++i) {
        const std::string host = plat::FormatIpv4(plat::kLoopback + uint32_t(i));
        const std::string file =
            o.recordDir + "\\Record\\" + host + "\\11\\soak" + std::to_string(i);
        printf("recording %zu: %s %s sent %llu split %llu\n", i,
               plat::NativePath(file + "a.avi").c_str(), plat::NativePath(file + "b.avi").c_str(),
               (unsigned long long)(after[i] - before[i]),
               (unsigned long long)(split[i] - before[i]));
    }
    fflush(stdout);
}

// Every channel connects at once, then each is waited for; returns how many
// did not play. For one that did not, a line tells what the library and
// its camera went through.
int ConnectAll(Rig& rig) {
    int failed = 0;
    const size_t n = rig.channelList.size();
    std::vector<bool> started(n);
    std::vector<int> accepted(n), streams(n);
    for (size_t i = 0; i < n; ++i) {
        accepted[i] = rig.cameraList[i]->ConnectionsAccepted();
        streams[i] = rig.cameraList[i]->StreamsStarted();
        started[i] = rig.channelList[i]->StartConnect(kConnectWaitMs);
    }
    for (size_t i = 0; i < n; ++i) {
        SoakChannel* c = rig.channelList[i];
        if (started[i] && c->WaitPlaying(kConnectWaitMs)) continue;
        const camsim::CameraSim& camera = *rig.cameraList[i];
        fprintf(stderr,
                "strevo-soak: channel %d does not play (%s): %s; camera accepted %d, "
                "streamed %d, %d connections open, %s\n",
                c->Index(),
                !started[i]                  ? "the connect was refused"
                : c->ConnectReportedFailed() ? "the connect failed"
                                             : "no answer in time",
                c->ConnectTrace().c_str(), camera.ConnectionsAccepted() - accepted[i],
                camera.StreamsStarted() - streams[i], camera.ConnectionsOpen(),
                camera.Listening() ? "listening" : "not listening");
        ++failed;
    }
    return failed;
}

// A channel whose last connect did not play may refuse the disconnect (it
// is not connected); only a playing channel's refusal counts. The channels
// disconnect at once, each on a thread of its own, as a live view closing
// its panes does: one after another, the cycles would mostly measure the
// players' stops added up.
bool DisconnectAll(Rig& rig) {
    const size_t n = rig.channelList.size();
    std::vector<bool> playing(n);
    std::vector<int32_t> answers(n, 0);
    std::vector<plat::Thread> threads(n);
    for (size_t i = 0; i < n; ++i) {
        SoakChannel* c = rig.channelList[i];
        playing[i] = c->State() == ChannelState::kPlaying;
        int32_t* answer = &answers[i];
        // Without a thread of its own, the channel disconnects here.
        if (!threads[i].Start([c, answer] { *answer = c->Disconnect(); }))
            *answer = c->Disconnect();
    }
    for (plat::Thread& t : threads) t.Join();
    bool ok = true;
    for (size_t i = 0; i < n; ++i) {
        if (answers[i] == 0 || !playing[i]) continue;
        fprintf(stderr, "strevo-soak: channel %zu refuses the disconnect (0x%08X)\n", i,
                unsigned(answers[i]));
        ok = false;
    }
    return ok;
}

uint64_t TotalFrames(const Rig& rig) {
    uint64_t total = 0;
    for (const SoakChannel* c : rig.channelList) total += c->Frames();
    return total;
}

// With the cameras silent: until the channels' players have caught up.
void WaitUntilDrained(const Rig& rig) {
    const uint64_t end = plat::MonotonicMs() + kDrainLimitMs;
    uint64_t seen = TotalFrames(rig);
    uint64_t still = plat::MonotonicMs();
    while (plat::MonotonicMs() < end && plat::MonotonicMs() - still < kQuietMs) {
        plat::SleepMs(kTickMs);
        const uint64_t now = TotalFrames(rig);
        if (now != seen) seen = now, still = plat::MonotonicMs();
    }
}

// Every channel records two files, split by a stop and an immediate
// restart while the camera streams. The cameras are silent at the first
// start and the last stop, long enough for the frames on their way to
// arrive, so that the frames sent in between are exactly those the two
// files should hold; the lines tell a checker which files and how many.
void RecordSplits(const RunOptions& o, Rig& rig) {
    const size_t n = rig.channelList.size();
    std::vector<uint64_t> before(n), split(n), after(n);
    auto name = [&](size_t i, char part) {
        return o.recordDir + "\\soak" + std::to_string(i) + part + ".avi";
    };
    for (camsim::CameraSim* c : rig.cameraList) c->SetSilent(true);
    WaitUntilDrained(rig);
    for (size_t i = 0; i < n; ++i) {
        QX_STRKIT_Rec(rig.channelList[i]->Handle(), name(i, 'a').c_str(), 4, 0);
        before[i] = rig.cameraList[i]->FramesSent();
        rig.cameraList[i]->SetSilent(false);
    }
    plat::SleepMs(o.recordMs);
    for (size_t i = 0; i < n; ++i) {
        QX_STRKIT_Handle h = rig.channelList[i]->Handle();
        QX_STRKIT_StopRec(h);
        QX_STRKIT_Rec(h, name(i, 'b').c_str(), 4, 0);
        split[i] = rig.cameraList[i]->FramesSent();
    }
    plat::SleepMs(o.recordMs);
    for (camsim::CameraSim* c : rig.cameraList) c->SetSilent(true);
    WaitUntilDrained(rig);
    for (size_t i = 0; i < n; ++i) {
        QX_STRKIT_StopRec(rig.channelList[i]->Handle());
        after[i] = rig.cameraList[i]->FramesSent();
        rig.cameraList[i]->SetSilent(false);
    }
    PrintRecordings(o, before, split, after);
}

// The scripted faults for the given time, then a bounded wait until every
// channel plays again.
void RunFaults(const RunOptions& o, Rig& rig, FaultScript& script) {
    const uint64_t end = plat::MonotonicMs() + uint64_t(o.seconds) * 1000;
    while (plat::MonotonicMs() < end) {
        const uint64_t now = plat::MonotonicMs();
        script.Tick(now);
        for (SoakChannel* c : rig.channelList) c->Tick(now);
        plat::SleepMs(kTickMs);
    }
    const uint64_t settle = plat::MonotonicMs() + kSettleMs;
    auto allPlaying = [&] {
        for (SoakChannel* c : rig.channelList) {
            if (c->State() != ChannelState::kPlaying) return false;
        }
        return !script.Busy();
    };
    while (!allPlaying() && plat::MonotonicMs() < settle) {
        const uint64_t now = plat::MonotonicMs();
        script.Tick(now, false);
        for (SoakChannel* c : rig.channelList) c->Tick(now);
        plat::SleepMs(kTickMs);
    }
    script.Finish();
}

struct CycleTally {
    int done = 0;
    int connects = 0;
    int failed = 0;
    int firstFailed = -1;
    uint64_t disconnectMs = 0;  // the cycles' disconnects and connects, in all
    uint64_t connectMs = 0;
};

// A connect that does not play is counted and the cycles go on (the next
// cycle's disconnect ends it), as a live view tries again: one slow connect
// must not hide how the rest of the cycles went. They stop only when
// whole cycles keep failing.
CycleTally Cycles(Rig& rig, int count, uint32_t limitSeconds = 0) {
    constexpr int kGiveUpAfterFailedCycles = 10;
    CycleTally t;
    const int n = int(rig.channelList.size());
    int failedInARow = 0;
    const uint64_t end = plat::MonotonicMs() + uint64_t(limitSeconds) * 1000;
    for (int i = 0; i < count && failedInARow < kGiveUpAfterFailedCycles; ++i) {
        if (limitSeconds > 0 && plat::MonotonicMs() >= end) break;
        // Every channel connects again whatever the disconnects said: a
        // channel that failed once must not keep the rest from cycling.
        const uint64_t start = plat::MonotonicMs();
        const bool disconnected = DisconnectAll(rig);
        const uint64_t between = plat::MonotonicMs();
        const int failed = ConnectAll(rig) + (disconnected ? 0 : 1);
        t.disconnectMs += between - start;
        t.connectMs += plat::MonotonicMs() - between;
        if (failed > 0) {
            fprintf(stderr, "strevo-soak: cycle %d: %d of %d channels did not play\n", i, failed,
                    n);
            if (t.firstFailed < 0) t.firstFailed = i;
        }
        failedInARow = failed >= n ? failedInARow + 1 : 0;
        t.connects += n;
        t.failed += failed;
        ++t.done;
        // A long run tells how far it is on stderr (its report comes at the end).
        if (t.done % kProgressEvery == 0) {
            fprintf(stderr, "strevo-soak: %d cycles done, %d connects did not play\n", t.done,
                    t.failed);
        }
    }
    return t;
}

// The process's figures after the cycles, read again for a few seconds while
// its thread count is above the warm-up count plus the slack: Wine's thread
// pool lets its idle workers go only five seconds after their last work, so a
// count taken the moment the last connect round ends swings by a few threads.
// A thread the cycles really left behind stays, and the report still shows it.
ProcessStats SettledStats(const ProcessStats& warm) {
    constexpr uint64_t kSettleMs = 7000;
    const uint64_t until = plat::MonotonicMs() + kSettleMs;
    ProcessStats now = ReadProcessStats();
    while (now.threads - warm.threads > kThreadSlack && plat::MonotonicMs() < until) {
        plat::SleepMs(250);
        now = ReadProcessStats();
    }
    return now;
}

// Waits (bounded) until every channel decodes again after a connect round:
// a player makes its decoder and the decoder's slice workers with its first
// picture, so a thread count read the moment the connects answer can miss
// some channels' workers and show them later as growth.
void WaitEveryChannelDecodes(Rig& rig) {
    constexpr uint64_t kWaitMs = 5000;
    std::vector<uint64_t> before;
    for (SoakChannel* c : rig.channelList) before.push_back(c->Frames());
    const uint64_t until = plat::MonotonicMs() + kWaitMs;
    for (size_t i = 0; i < before.size() && plat::MonotonicMs() < until;) {
        if (rig.channelList[i]->Frames() > before[i]) {
            ++i;
        } else {
            plat::SleepMs(20);
        }
    }
}

// The soak proper: recording splits, the scripted faults, the warm-up and
// the connect/disconnect cycles, then the report.
int SoakPhases(const RunOptions& o, Rig& rig, ReportInput& report) {
    printf("strevo-soak: %d channels play\n", o.channels);
    fflush(stdout);
    if (!o.recordDir.empty()) RecordSplits(o, rig);
    ScriptOptions so;
    so.everyMs = o.faultEveryMs;
    so.restartMs = o.restartMs;
    FaultScript script(rig.channelList, rig.cameraList, so);
    const ProcessStats before = ReadProcessStats();
    const uint64_t start = plat::MonotonicMs();
    RunFaults(o, rig, script);
    report.faultSeconds = double(plat::MonotonicMs() - start) / 1000.0;
    report.faultCpuSeconds = ReadProcessStats().cpuSeconds - before.cpuSeconds;
    report.faults = script.Records();
    fprintf(stderr, "strevo-soak: %.0f s of faults done\n", report.faultSeconds);
    const CycleTally warm = Cycles(rig, kWarmUpCycles);
    WaitEveryChannelDecodes(rig);
    report.stages.push_back({"after warm-up cycles", ReadProcessStats()});
    const uint64_t cyclesStart = plat::MonotonicMs();
    const CycleTally cycles = Cycles(rig, o.cycles, o.cycleLimitSeconds);
    const uint64_t each = uint64_t(std::max(cycles.done, 1));
    printf(
        "strevo-soak: %d of %d cycles in %.1f s, %d of %d connects did not play "
        "(a cycle: disconnects %llu ms, connects %llu ms on average)\n",
        cycles.done, o.cycles, double(plat::MonotonicMs() - cyclesStart) / 1000.0, cycles.failed,
        cycles.connects, (unsigned long long)(cycles.disconnectMs / each),
        (unsigned long long)(cycles.connectMs / each));
    report.stages.push_back({"after " + std::to_string(cycles.done) + " cycles",
                             SettledStats(report.stages.back().stats)});
    const bool cycled = warm.failed == 0 && cycles.done == o.cycles && cycles.failed == 0;
    report.cycles = o.cycles;
    report.cyclesDone = cycles.done;
    report.cycleConnects = cycles.connects;
    report.cycleConnectsFailed = cycles.failed;
    report.firstFailedCycle = cycles.firstFailed;
    report.roundMs = o.roundMs;
    report.channels = rig.channelList;
    const Verdict verdict = PrintReport(report);
    const bool ok = verdict.functional && (verdict.timing || !o.strictTiming);
    return ok && cycled ? 0 : 1;
}

}  // namespace

int RunSoak(const RunOptions& o) {
    if (!plat::SocketLayerStart()) return 2;  // the library relies on its caller for it
    int status = 2;
    {
        Rig rig;
        ReportInput report;
        SoakWindows windows;
        if (Build(o, &rig)) {
            report.stages.push_back({"start", ReadProcessStats()});
            const bool drawn = o.capacitySeconds > 0 && o.draw &&
                               windows.Open(rig.channelList, o.width / 4, o.height / 4);
            if (ConnectAll(rig) != 0) {
                status = 2;
            } else if (o.capacitySeconds > 0) {
                const ProcessStats idle = report.stages.front().stats;
                status = RunCapacity(o.capacitySeconds, rig.channelList, rig.cameraList, idle,
                                     drawn ? &windows : nullptr)
                             ? 0
                             : 1;
            } else {
                status = SoakPhases(o, rig, report);
            }
        }
        for (SoakChannel* c : rig.channelList) c->Close();
        const ProcessStats closed = ReadProcessStats();
        printf(
            "process end, handles closed: %ld threads%s\n", closed.threads,
            closed.handles < 0 ? "" : (", " + std::to_string(closed.handles) + " handles").c_str());
        for (auto& c : rig.cameras) c->Stop();
    }
    plat::SocketLayerStop();
    fflush(stdout);
    return status;
}

}  // namespace soak
