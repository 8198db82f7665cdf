// The shape of a skin button: the runs of non-transparent pixels of its mask
// bitmap, as the one-row rectangles the window region is made of. Portable,
// so that the scan is tested without a window system.
#pragma once

#include <cstdint>
#include <vector>

namespace widgets {

struct MaskRect {
    int left, top, right, bottom;
    bool operator==(const MaskRect&) const = default;
};

// pixels: height rows of width values, top row first, each row stride values
// apart. Rows are scanned from the bottom up, each left to right; a run ends
// before the next transparent pixel or at the end of its row (a run is never
// carried into the next row).
std::vector<MaskRect> MaskRuns(const uint32_t* pixels, int width, int height, int stride,
                               uint32_t transparent);

// The other members of a radio group, found by following next from self
// until a window comes round again. The walk stops at the first repeated
// window, so that a group whose own member the system skips (hidden or
// disabled) still ends.
template <typename Handle, typename Next>
std::vector<Handle> GroupOthers(Handle self, Next next) {
    std::vector<Handle> seen;
    for (Handle h = next(self); h != Handle{} && h != self;) {
        for (Handle s : seen)
            if (s == h) return seen;
        seen.push_back(h);
        h = next(h);
    }
    return seen;
}

}  // namespace widgets
