// The capacity run: every channel plays its camera for a while without
// faults; then the pictures each decoded against those its camera sent, the
// processor time a channel took and the memory the channels hold, against
// what a 32-bit process can give sixteen of them.
#pragma once

#include <cstdint>
#include <vector>

#include "camsim/camera_sim.h"
#include "process_stats.h"
#include "soak_channel.h"
#include "soak_windows.h"

namespace soak {

// What one channel may commit: a 1080p stream's decoder, the live engine's
// buffers and the channel's threads, so that sixteen fit 2 GiB.
constexpr uint64_t kChannelBudgetBytes = 128ull << 20;
// Pictures decoded of those sent: the rest were on their way at the ends.
constexpr double kDecodedShare = 0.95;

// Prints the report; true when every channel kept up and the memory fits.
// windows: where the channels are drawn (nullptr: not drawn).
bool RunCapacity(uint32_t seconds, const std::vector<SoakChannel*>& channels,
                 const std::vector<camsim::CameraSim*>& cameras, const ProcessStats& idle,
                 const SoakWindows* windows);

}  // namespace soak
