/*
 * Holds histogram bars as (position, value) entries and turns them into rectangles. SetData copies
 * both arrays, treats negative counts as 0 and records the largest value. HistogramBars lays out
 * only the entries whose position rises above the last one. Each bar spans from the previous
 * position to its own, the width left after 2-pixel gaps is shared among the bars, and bar height
 * is scaled by the largest value.
 */
#include "tunora/histogram_geometry.h"

#include <cmath>

namespace tunora {

void HistogramModel::SetData(const int32_t* bins, const int32_t* positions) {
    largest_ = 0;
    for (int k = 0; k < kHistogramBars; ++k) {
        const uint32_t value = bins[k] < 0 ? 0 : static_cast<uint32_t>(bins[k]);
        entries_[k] = {static_cast<uint16_t>(positions[k] & 0xffff), value};
        if (value > largest_) largest_ = value;
    }
}

bool HistogramModel::MoveBoundary(int32_t k, uint16_t position) {
    if (k < 0 || k >= kHistogramBars - 1) return false;
    // The move is refused when the next entry already lies below entry k; the new position itself
    // is not compared with either neighbour.
    if (entries_[k + 1].position < entries_[k].position) return false;
    entries_[k].position = position;
    return true;
}

std::vector<BarRect> HistogramBars(const HistogramModel& model, int32_t width, int32_t height) {
    std::vector<BarRect> bars;
    int32_t steps = 0;
    uint32_t previous = 0;
    for (const HistogramEntry& e : model.Entries()) {
        if (e.position > previous) {
            ++steps;
            previous = e.position;
        }
    }
    // No step: the last position is 0 and would be divided by.
    if (steps == 0) return bars;
    // Example: width 100 with three rising entries ending at 300 gives (100 − 6)/300 pixels per
    // unit, and each later bar shifts 2 more pixels to the right.
    const double xScale = static_cast<double>(width - 2 * steps) / previous;
    const double yScale =
        model.Largest() == 0 ? height : static_cast<double>(height) / model.Largest();
    double offset = 0;
    uint32_t p0 = 0;
    for (const HistogramEntry& e : model.Entries()) {
        if (e.position <= p0) continue;
        BarRect bar;
        bar.left = static_cast<int32_t>(offset + xScale * p0);
        bar.top = static_cast<int32_t>(std::lround(height - yScale * e.value));
        bar.right = static_cast<int32_t>(offset + xScale * e.position);
        bar.bottom = height;
        bars.push_back(bar);
        offset += 2;
        p0 = e.position;
    }
    return bars;
}

}  // namespace tunora
