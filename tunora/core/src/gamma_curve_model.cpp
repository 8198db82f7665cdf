// Built with strict double arithmetic (see CMakeLists.txt): the power
// curve's last point depends on each intermediate being rounded to double.
#include "tunora/gamma_curve_model.h"

#include <algorithm>
#include <cmath>

namespace tunora {

namespace {

constexpr double kTop = 65535.0;

// d = 255 / (10 R), at most 4 (which R = 0 also gives).
double PowerExponent(int32_t strength) {
    if (strength == 0) return 4.0;
    // Example: strength 5 gives 5.1, which is capped to 4; strength 10 gives 2.55.
    return std::min(255.0 / (10.0 * strength), 4.0);
}

class CurveFamily {
public:
    CurveFamily(uint32_t type, int32_t strength) : type_(type), r_(strength) {
        const double d = PowerExponent(strength);
        d_ = d;
        const double e = std::pow(64.0, -d);
        // f_ makes f·x^d + 1 − f equal 1 at x = 1, so the power curve ends at kTop there.
        f_ = 1.0 / (1.0 - e * (1.0 - d));
        // Type 1 is x / (x + dl − x·dl), which is 0 at x = 0 and 1 at x = 1; higher strengths
        // raise dl_ and flatten the bend.
        dl_ = std::pow(64.0, r_ / 255.0 - 0.5);
        k_ = 4.0 * r_;
        // g_ scales type 2 so that (√(1 + k·x) − 1) / g reaches 1 at x = 1; with strength 0, k_
        // and g_ are 0, which is why BuildGammaCurve refuses that case.
        g_ = std::sqrt(1.0 + k_) - 1.0;
        h_ = g_ / (std::sqrt(1.0 + k_ / 64.0) - 1.0);
    }

    int32_t At(double x) const {
        switch (type_) {
            case 0: {
                // Results below 0 clamp to 0 and the others truncate, whereas types 1 to 3 round.
                double v = f_ * std::pow(x, d_);  // each step rounded in this order
                v += 1.0;
                v -= f_;
                v *= kTop;
                return v < 0.0 ? 0 : static_cast<int32_t>(v);
            }
            case 1:
                return static_cast<int32_t>(std::lround(kTop * x / (x + dl_ - x * dl_)));
            case 2:
                return static_cast<int32_t>(
                    std::lround(kTop * (std::sqrt(1.0 + k_ * x) - 1.0) / g_));
            default: {
                const double lifted = g_ * x + 1.0;
                const double curved = (lifted * lifted - 1.0) / k_;
                // Type 3 is type 2 inverted, ((g·x + 1)² − 1) / k, but never lower than the
                // straight line h·x/64.
                return static_cast<int32_t>(std::lround(kTop * std::max(h_ * x / 64.0, curved)));
            }
        }
    }

private:
    uint32_t type_;
    double r_;
    double d_ = 0, f_ = 0, dl_ = 0, k_ = 0, g_ = 0, h_ = 0;
};

}  // namespace

std::vector<int32_t>& BuildGammaCurve(uint32_t type, std::vector<int32_t>* points,
                                      int32_t strength) {
    points->resize(kGammaCurveSize, 0);
    // An unknown type returns the vector resized; the old values are kept and any added values are
    // 0.
    if (type > 3) return *points;
    // Types 2 and 3 divide zero by zero without a strength: no curve.
    if (strength == 0 && type >= 2) {
        std::fill(points->begin(), points->end(), 0);
        return *points;
    }
    const CurveFamily family(type, strength);
    // Point i is sampled at x = i/64; for example, point 32 is sampled at 0.5.
    for (int i = 0; i < kGammaCurveSize; ++i) (*points)[i] = family.At(i / 64.0);
    return *points;
}

std::vector<int32_t>& GammaCurvePoints() {
    // A single curve for the whole process, zero-filled on its first use.
    static std::vector<int32_t> points(kGammaCurveSize, 0);
    return points;
}

std::vector<CurvePixel> CurveLine(const CurveBox& box, const std::vector<int32_t>& points) {
    std::vector<CurvePixel> line;
    if (points.size() < 2) return line;
    const double step =
        static_cast<double>(box.right - box.left) / static_cast<double>(points.size() - 1);
    const double scale = static_cast<double>(box.bottom - box.top) / 255.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double x = box.left + static_cast<double>(i) * step;
        // Only bits 8..15 of each point are plotted, so 65535 maps to level 255 at the box's top
        // and 0 maps to its bottom.
        const double y = box.bottom - ((points[i] >> 8) & 0xff) * scale;
        // Pixels outside the box are dropped rather than clamped.
        if (x < box.left || x > box.right || y < box.top || y > box.bottom) continue;
        line.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
    return line;
}

}  // namespace tunora
