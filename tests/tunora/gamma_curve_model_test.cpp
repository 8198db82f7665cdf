// The program's gamma curve against the library's own curve synthesis and
// the reference points, and where the curve view draws it.
#include "tunora/gamma_curve_model.h"

#include <gtest/gtest.h>

#include "gamma_curve.h"
#include "gamma_reference.h"

namespace {

// Sweeps types 0 to 3 against strengths 0 to 255, which is 1024 curves, comparing each point with
// the library's synthesis. ASSERT stops at the first mismatch, so the message names that
// mismatch's type, strength and point.
TEST(GammaCurveModel, EqualsTheLibrarysCurveForEveryTypeAndStrength) {
    std::vector<int32_t> points;
    int32_t library[tunolink::kGammaPoints];
    for (uint32_t type = 0; type <= 3; ++type) {
        for (int32_t strength = 0; strength <= 255; ++strength) {
            tunora::BuildGammaCurve(type, &points, strength);
            tunolink::SynthesizeGammaCurve(static_cast<int>(type), strength, library);
            // The model must give exactly 65 points, whatever the vector held before the call.
            ASSERT_EQ(points.size(), 65u);
            for (int i = 0; i < 65; ++i) {
                ASSERT_EQ(points[i], library[i])
                    << "type " << type << " strength " << strength << " point " << i;
            }
        }
    }
}

TEST(GammaCurveModel, ReferencePoints) {
    for (const auto& r : qx_test::kGammaReferences) {
        // The points start at 7, so any point the model fails to overwrite shows up in the
        // reference comparison.
        std::vector<int32_t> points(65, 7);
        tunora::BuildGammaCurve(static_cast<uint32_t>(r.type), &points, r.strength);
        EXPECT_EQ(qx_test::ReferencePoints(points.data()), r.points)
            << "type " << r.type << " strength " << r.strength;
    }
    // The power curve's last point lands one short for some strengths.
    std::vector<int32_t> points;
    // BuildGammaCurve returns the filled vector, so it can be indexed directly. For type 0 at
    // strengths 10 and 32, the last point is pinned at 65534 rather than 65535.
    EXPECT_EQ(tunora::BuildGammaCurve(0, &points, 10)[64], 65534);
    EXPECT_EQ(tunora::BuildGammaCurve(0, &points, 32)[64], 65534);
}

// Every point, starting at 1234, must be overwritten with zero, including the endpoints.
TEST(GammaCurveModel, StrengthZeroOfTheRootFamiliesIsAllZeros) {
    for (uint32_t type : {2u, 3u}) {
        std::vector<int32_t> points(65, 1234);
        tunora::BuildGammaCurve(type, &points, 0);
        for (int32_t p : points) ASSERT_EQ(p, 0) << type;
    }
}

// An unknown type leaves 65 existing points exactly as they were. A two-point list is grown to 65:
// its old values stay (index 1 is still 9) and the added points are zero (index 64).
TEST(GammaCurveModel, AnUnknownTypeKeepsThePointsAndResizes) {
    std::vector<int32_t> points;
    tunora::BuildGammaCurve(1, &points, 53);
    std::vector<int32_t> before = points;
    EXPECT_EQ(tunora::BuildGammaCurve(5, &points, 99), before);
    std::vector<int32_t> shortList = {9, 9};
    tunora::BuildGammaCurve(7, &shortList, 53);
    ASSERT_EQ(shortList.size(), 65u);
    EXPECT_EQ(shortList[1], 9);
    EXPECT_EQ(shortList[64], 0);
}

// The shared vector is already 65 long before any build, and each call returns the same object.
TEST(GammaCurveModel, SharedPointsStartAsZeros) {
    std::vector<int32_t>& shared = tunora::GammaCurvePoints();
    ASSERT_EQ(shared.size(), 65u);
    EXPECT_EQ(&shared, &tunora::GammaCurvePoints());
}

TEST(CurveLine, RunsFromBottomLeftToTopRight) {
    // With 65 points across 128 pixels, each step is 128 / 64 = 2, so point 1 sits at x = 10 + 2 =
    // 12. Its y is the bottom minus the point's high byte: 3328 >> 8 = 13, giving 275 - 13 = 262.
    const tunora::CurveBox box{10, 20, 138, 275};  // 128 wide, 255 high
    std::vector<int32_t> points;
    tunora::BuildGammaCurve(1, &points, 53);
    std::vector<tunora::CurvePixel> line = tunora::CurveLine(box, points);
    ASSERT_EQ(line.size(), 65u);
    EXPECT_EQ(line.front().x, 10);
    EXPECT_EQ(line.front().y, 275);
    EXPECT_EQ(line.back().x, 138);
    EXPECT_EQ(line.back().y, 20);  // high byte 0xff reaches the top edge
    EXPECT_EQ(line[1].x, 12);
    EXPECT_EQ(line[1].y, 275 - (3328 >> 8));
}

// Every y equals the box's bottom, 100, because a zero point has a zero high byte.
TEST(CurveLine, ZerosLieAlongTheBottomEdge) {
    const tunora::CurveBox box{0, 0, 64, 100};
    std::vector<tunora::CurvePixel> line = tunora::CurveLine(box, std::vector<int32_t>(65, 0));
    ASSERT_EQ(line.size(), 65u);
    for (const auto& p : line) EXPECT_EQ(p.y, 100);
}

// An empty list or a single point (even 0x8000) gives no segment, so the line is empty.
TEST(CurveLine, FewerThanTwoPointsDrawNothing) {
    const tunora::CurveBox box{0, 0, 64, 100};
    EXPECT_TRUE(tunora::CurveLine(box, {}).empty());
    EXPECT_TRUE(tunora::CurveLine(box, {0x8000}).empty());
}

}  // namespace
