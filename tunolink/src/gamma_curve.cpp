// Built with strict double arithmetic (see CMakeLists.txt): point 64 of the
// power curve depends on every intermediate being rounded to double.
#include "gamma_curve.h"

#include <algorithm>
#include <cmath>

namespace tunolink {

namespace {

constexpr double kFullScale = 65535.0;

int32_t PowerPoint(double x, double d) {
    const double e = std::pow(64.0, -d);
    const double f = 1.0 / (1.0 - e * (1.0 - d));
    double v = f * std::pow(x, d);
    v = v + 1.0;
    v = v - f;
    v = kFullScale * v;
    return v < 0.0 ? 0 : int32_t(v);
}

int32_t RationalPoint(double x, int strength) {
    const double e = std::pow(64.0, strength / 255.0 - 0.5);
    return int32_t(std::lround(kFullScale * x / (x + e - x * e)));
}

int32_t RootPoint(double x, int strength) {
    const double k = 4.0 * strength;
    return int32_t(
        std::lround(kFullScale * (std::sqrt(1.0 + k * x) - 1.0) / (std::sqrt(1.0 + k) - 1.0)));
}

int32_t LinearRootPoint(double x, int strength) {
    const double k = 4.0 * strength;
    const double g = std::sqrt(1.0 + k) - 1.0;
    const double h = g / (std::sqrt(1.0 + k / 64.0) - 1.0);
    const double gx = g * x + 1.0;
    return int32_t(std::lround(kFullScale * std::max(h * x / 64.0, (gx * gx - 1.0) / k)));
}

}  // namespace

void SynthesizeGammaCurve(int type, int strength, int32_t* points) {
    if (type < 0 || type > 3) type = 0;
    // Types 2 and 3 divide by their strength: without one there is no curve.
    if (strength == 0 && (type == 2 || type == 3)) {
        std::fill(points, points + kGammaPoints, 0);
        return;
    }
    // The power curve's exponent is capped at 4, which is also what a
    // strength of 0 gives.
    const double d = strength == 0 ? 4.0 : std::min(255.0 / (10.0 * strength), 4.0);
    for (int i = 0; i < kGammaPoints; ++i) {
        const double x = i / 64.0;
        switch (type) {
            case 0:
                points[i] = PowerPoint(x, d);
                break;
            case 1:
                points[i] = RationalPoint(x, strength);
                break;
            case 2:
                points[i] = RootPoint(x, strength);
                break;
            default:
                points[i] = LinearRootPoint(x, strength);
                break;
        }
    }
}

}  // namespace tunolink
