// The standard's sample filtering of one line across a loop filter edge,
// written out directly: the oracle of the edge filter tests.
#pragma once

#include <algorithm>
#include <cstdlib>

namespace h264test {

inline int Clip3(int lo, int hi, int v) {
    return std::min(hi, std::max(lo, v));
}

// One line across an edge: s[0..3] = p3..p0, s[4..7] = q0..q3, filtered in
// place as the standard's filtering process for one set of samples.
inline void ReferenceFilterLine(int* s, int bS, int alpha, int beta, int tc0, bool chroma) {
    int& p0 = s[3];
    int& q0 = s[4];
    const int p1 = s[2], p2 = s[1], p3 = s[0], q1 = s[5], q2 = s[6], q3 = s[7];
    const int P0 = p0, Q0 = q0;
    if (!(bS > 0 && std::abs(P0 - Q0) < alpha && std::abs(p1 - P0) < beta &&
          std::abs(q1 - Q0) < beta))
        return;
    const int ap = std::abs(p2 - P0), aq = std::abs(q2 - Q0);
    if (bS < 4) {
        const int tc = chroma ? tc0 + 1 : tc0 + (ap < beta) + (aq < beta);
        const int delta = Clip3(-tc, tc, (((Q0 - P0) << 2) + (p1 - q1) + 4) >> 3);
        p0 = Clip3(0, 255, P0 + delta);
        q0 = Clip3(0, 255, Q0 - delta);
        if (!chroma && ap < beta)
            s[2] = p1 + Clip3(-tc0, tc0, (p2 + ((P0 + Q0 + 1) >> 1) - (p1 << 1)) >> 1);
        if (!chroma && aq < beta)
            s[5] = q1 + Clip3(-tc0, tc0, (q2 + ((P0 + Q0 + 1) >> 1) - (q1 << 1)) >> 1);
        return;
    }
    const bool small = std::abs(P0 - Q0) < ((alpha >> 2) + 2);
    if (!chroma && ap < beta && small) {
        p0 = (p2 + 2 * p1 + 2 * P0 + 2 * Q0 + q1 + 4) >> 3;
        s[2] = (p2 + p1 + P0 + Q0 + 2) >> 2;
        s[1] = (2 * p3 + 3 * p2 + p1 + P0 + Q0 + 4) >> 3;
    } else {
        p0 = (2 * p1 + P0 + q1 + 2) >> 2;
    }
    if (!chroma && aq < beta && small) {
        q0 = (p1 + 2 * P0 + 2 * Q0 + 2 * q1 + q2 + 4) >> 3;
        s[5] = (P0 + Q0 + q1 + q2 + 2) >> 2;
        s[6] = (2 * q3 + 3 * q2 + q1 + Q0 + P0 + 4) >> 3;
    } else {
        q0 = (2 * q1 + Q0 + p1 + 2) >> 2;
    }
}

}  // namespace h264test
