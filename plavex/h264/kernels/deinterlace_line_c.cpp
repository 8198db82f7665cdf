// Portable line member of the in-decoder field deinterlacer: two samples
// (one counter pair) per step.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "deinterlace_rules.h"
#include "portable_set.h"

namespace h264 {

namespace {

struct Lines {
    const uint8_t *r0, *r1, *r2, *r3, *p0, *p1, *p2, *p3;
};

int32_t Activity(const uint8_t* line, const uint8_t* below, int32_t x) {
    return std::abs(line[x] - line[x + 1]) + std::abs(line[x] - below[x]);
}

int32_t PairSum(const uint8_t* a, const uint8_t* b, int32_t x) {
    return a[x] + a[x + 1] + b[x] + b[x + 1];
}

// The edge-directed interpolation between the first-field lines.
uint8_t Interpolate(const uint8_t* r0, const uint8_t* r2, int32_t y) {
    const int32_t dl = std::abs(r0[y - 1] - r2[y + 1]);
    const int32_t dv = std::abs(r0[y] - r2[y]);
    const int32_t dr = std::abs(r0[y + 1] - r2[y - 1]);
    const int32_t offset = dl < (dv < dr ? dv : dr) ? 1 : (dr < dv ? -1 : 0);
    return uint8_t((r0[y - offset] + r2[y + offset] + 1) >> 1);
}

void Pair(const Lines& l, uint8_t* counters, uint8_t* out, int32_t x) {
    const int32_t limit =
        deinterlace::MotionLimit(std::max({Activity(l.r1, l.r3, x), Activity(l.r0, l.r2, x),
                                           Activity(l.p1, l.p3, x), Activity(l.p0, l.p2, x)}));
    const int32_t d1 = std::abs(PairSum(l.r1, l.r3, x) - PairSum(l.p1, l.p3, x));
    const int32_t d2 = std::abs(PairSum(l.r0, l.r2, x) - PairSum(l.p0, l.p2, x));
    if (d1 < limit && d2 < limit) {
        if (counters[x] >= deinterlace::kStillCount) {
            out[x] = uint8_t((l.r1[x] + l.p1[x] + 1) >> 1);
            out[x + 1] = uint8_t((l.r1[x + 1] + l.p1[x + 1] + 1) >> 1);
            return;
        }
        counters[x + 1] = counters[x] = uint8_t(counters[x] + 1);
    } else {
        counters[x] = counters[x + 1] = 0;
    }
    out[x] = Interpolate(l.r0, l.r2, x);
    out[x + 1] = Interpolate(l.r0, l.r2, x + 1);
}

}  // namespace

// The interpolation reads one sample before and after each line; both lie
// in the neighbouring lines of the plane and the results there are replaced
// by the copied ends.
void DeinterlaceLine_C(uint8_t* counters, const uint8_t* previous, const uint8_t* source,
                       uint8_t* destination, int32_t stride) {
    const int32_t s = stride;
    const Lines l{source,   source + s,   source + 2 * s,   source + 3 * s,
                  previous, previous + s, previous + 2 * s, previous + 3 * s};
    uint8_t* out = destination + s;
    std::memcpy(destination, source, size_t(s));
    for (int32_t x = 0; x + 1 < s; x += 2) Pair(l, counters, out, x);
    out[0] = source[0];
    out[1] = source[1];
    out[s - 2] = source[s - 2];
    out[s - 1] = source[s - 1];
}

}  // namespace h264
