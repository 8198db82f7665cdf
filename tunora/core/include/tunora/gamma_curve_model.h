// The Gamma page's curve: the 65 points a curve type and strength give, as
// the program computes them for its view, and where the view draws them.
#pragma once

#include <cstdint>
#include <vector>

namespace tunora {

constexpr int kGammaCurveSize = 65;

// Resizes points to 65 (new entries 0) and, for type 0..3, overwrites every
// point with the curve of that type and strength 0..255; another type leaves
// the points as they were. Types 2 and 3 have no curve at strength 0: zeros.
std::vector<int32_t>& BuildGammaCurve(uint32_t type, std::vector<int32_t>* points,
                                      int32_t strength);

// The program's one curve, shared by the Gamma page and its view: 65 zeros
// on first use.
std::vector<int32_t>& GammaCurvePoints();

struct CurvePixel {
    int32_t x, y;
};
struct CurveBox {
    int32_t left, top, right, bottom;
};

// The line the view draws from (left, bottom) through the points: each
// point's high byte scaled to the box's height, the points spread evenly
// across its width; points outside the box are skipped. Fewer than two
// points give no line (they have no spacing).
std::vector<CurvePixel> CurveLine(const CurveBox& box, const std::vector<int32_t>& points);

}  // namespace tunora
