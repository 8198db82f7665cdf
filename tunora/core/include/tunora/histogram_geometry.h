// The Statistics page's histogram: five bars whose widths follow the
// thresholds and whose heights follow the bins, and the live move of one
// bar boundary while a threshold is dragged.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tunora {

constexpr int kHistogramBars = 5;

struct HistogramEntry {
    uint16_t position = 0;  // right edge of the bar in threshold units
    uint32_t value = 0;     // bar height in bin units
};

class HistogramModel {
public:
    // Entry k = {low 16 bits of positions[k], bins[k]}. A bin below 0 (the
    // library derives the middle bin by subtraction) counts as 0.
    void SetData(const int32_t* bins, const int32_t* positions);
    // Moves the right edge of bar k. Refused (false) for k outside 0..3 --
    // -1 is what an empty selection gives -- and when bar k+1 already ends
    // left of bar k.
    bool MoveBoundary(int32_t k, uint16_t position);

    const std::array<HistogramEntry, kHistogramBars>& Entries() const { return entries_; }
    uint32_t Largest() const { return largest_; }

private:
    std::array<HistogramEntry, kHistogramBars> entries_{};
    uint32_t largest_ = 0;
};

struct BarRect {
    int32_t left, top, right, bottom;
};

// The grey bars on a client area of width x height: side by side with a
// 2-pixel gap before each but the first, the tallest reaching the top.
// Entries that do not advance the position draw nothing; when none does,
// there is nothing to draw.
std::vector<BarRect> HistogramBars(const HistogramModel& model, int32_t width, int32_t height);

}  // namespace tunora
