/*
 * Measures, over a fault-free stretch, whether every channel decoded nearly all its camera sent
 * and how much processor time and memory the channels took. RunCapacity snapshots each channel's
 * decoded count, each camera's sent count and the process stats, sleeps, then prints per-channel
 * rates and PASS or FAIL lines for keeping up and for the per-channel memory budget.
 */
#include "soak_capacity.h"

#include <cstdio>

#include "platform/clock.h"

namespace soak {

namespace {

double MiB(uint64_t bytes) {
    return double(bytes) / double(1u << 20);
}

}  // namespace

bool RunCapacity(uint32_t seconds, const std::vector<SoakChannel*>& channels,
                 const std::vector<camsim::CameraSim*>& cameras, const ProcessStats& idle,
                 const SoakWindows* windows) {
    const size_t n = channels.size();
    std::vector<uint64_t> decoded(n), sent(n);
    for (size_t i = 0; i < n; ++i) {
        decoded[i] = channels[i]->Frames();
        sent[i] = cameras[i]->FramesSent();
    }
    const ProcessStats before = ReadProcessStats();
    const uint64_t start = plat::MonotonicMs();
    // Only this thread sleeps while the channels keep decoding; the elapsed time is measured, so
    // an overrunning sleep still gives true rates.
    plat::SleepMs(seconds * 1000);
    const double elapsed = double(plat::MonotonicMs() - start) / 1000.0;
    const ProcessStats after = ReadProcessStats();
    bool keptUp = true;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t d = channels[i]->Frames() - decoded[i];
        const uint64_t s = cameras[i]->FramesSent() - sent[i];
        // A camera that sent nothing fails its channel; with 300 sent, at least 285 must be
        // decoded at the 0.95 share.
        keptUp &= s > 0 && double(d) >= kDecodedShare * double(s);
        printf("channel %zu: %llu pictures decoded of %llu sent, %.1f a second\n", i,
               (unsigned long long)d, (unsigned long long)s, double(d) / elapsed);
    }
    const double cpu = after.cpuSeconds - before.cpuSeconds;
    printf("processor time: %.1f s in %.1f s, per channel %.2f s (%.1f %% of one core)\n", cpu,
           elapsed, cpu / double(n), 100.0 * cpu / double(n) / elapsed);
    // Growth is measured from idle, taken before the channels played, not from before, and is 0 if
    // memory shrank.
    const uint64_t grown =
        after.privateBytes > idle.privateBytes ? after.privateBytes - idle.privateBytes : 0;
    printf(
        "memory: %.1f MiB committed before the channels played, %.1f MiB now, %.1f MiB a "
        "channel; threads %ld\n",
        MiB(idle.privateBytes), MiB(after.privateBytes), MiB(grown / n), after.threads);
    printf("%s\n", windows != nullptr ? windows->FirstPictures().c_str()
                                      : "first picture: not drawn (--draw 1 draws the channels)");
    printf("%s every channel decoded at least %.0f %% of the pictures its camera sent\n",
           keptUp ? "PASS" : "FAIL", 100 * kDecodedShare);
    // Integer share per channel: 1 GiB grown over 16 channels gives 64 MiB, within the 128 MiB
    // budget.
    const bool fits = grown / n <= kChannelBudgetBytes;
    printf("%s the 32-bit memory budget: %.1f MiB a channel, at most %.0f (sixteen: %.0f MiB)\n",
           fits ? "PASS" : "FAIL", MiB(grown / n), MiB(kChannelBudgetBytes), MiB(16 * (grown / n)));
    fflush(stdout);
    return keptUp && fits;
}

}  // namespace soak
