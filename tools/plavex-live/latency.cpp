#include "latency.h"

#include <algorithm>
#include <cstdio>

namespace plavexlive {

LatencyLog::LatencyLog(size_t frames, uint32_t stampStep)
    : step_(stampStep > 0 ? stampStep : 1), input_(frames), decoded_(frames), drawn_(frames) {}

void LatencyLog::NoteInput(size_t frame, double ms) {
    if (frame < input_.size()) input_[frame] = ms;
}

void LatencyLog::Note(Times& times, uint32_t timeStampLow, double ms) {
    const size_t frame = timeStampLow / step_;
    // The first time only: a repaint shows the same picture again.
    if (frame < times.size() && times[frame] == 0) times[frame] = ms;
}

void LatencyLog::NoteDecoded(uint32_t timeStampLow, double ms) {
    Note(decoded_, timeStampLow, ms);
}

void LatencyLog::NoteDrawn(uint32_t timeStampLow, double ms) {
    Note(drawn_, timeStampLow, ms);
}

// Picture n is complete once the call that feeds picture n + 1 has begun;
// only pictures completed at or after `since` count.
std::vector<double> LatencyLog::Latencies(const Times& times, double since) const {
    std::vector<double> ms;
    for (size_t n = 0; n + 1 < input_.size(); ++n) {
        const double from = input_[n + 1], to = times[n];
        if (from > 0 && from >= since && to > 0) ms.push_back(to - from);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

namespace {

void PrintFigures(const char* what, const std::vector<double>& ms, size_t complete) {
    if (ms.empty()) {
        std::printf("plavex-live: latency to its %s: none of %zu pictures\n", what, complete);
        return;
    }
    std::printf(
        "plavex-live: latency to its %s: median %.1f ms, 90 %% %.1f ms, max %.1f ms "
        "(%zu of %zu pictures)\n",
        what, ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(), ms.size(), complete);
}

}  // namespace

void LatencyLog::Print(bool drawing) const {
    size_t complete = 0;
    for (size_t n = 0; n + 1 < input_.size(); ++n) complete += input_[n + 1] > 0 ? 1 : 0;
    std::printf(
        "plavex-live: channel 1, from the input call that completes a picture (the next one's "
        "first bytes):\n");
    PrintFigures("decoded-frame callback", Latencies(decoded_, 0), complete);
    if (!drawing) return;
    PrintFigures("drawing (post-draw callback)", Latencies(drawn_, 0), complete);
    // Pictures that arrive while the display sets itself up wait for it (or
    // are not drawn): the same figures for the pictures completed once the
    // first one was drawn.
    const auto first = std::find_if(drawn_.begin(), drawn_.end(), [](double t) { return t > 0; });
    if (first == drawn_.end()) return;
    const std::vector<double> decoded = Latencies(decoded_, *first);
    std::printf("plavex-live: the same from the first drawn picture on:\n");
    PrintFigures("decoded-frame callback", decoded, decoded.size());
    PrintFigures("drawing (post-draw callback)", Latencies(drawn_, *first), decoded.size());
}

}  // namespace plavexlive
