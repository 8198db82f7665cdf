// Reference points of the gamma curves (at inputs 0, 1, 2, 16, 32, 48 and
// 64 of 64), shared by the library's curve test and the program's.
#pragma once

#include <cstdint>
#include <vector>

namespace qx_test {

inline constexpr int kGammaReferenceInputs[] = {0, 1, 2, 16, 32, 48, 64};

struct GammaReference {
    int type, strength;
    std::vector<int32_t> points;
};

inline const GammaReference kGammaReferences[] = {
    {0, 53, {0, 4584, 8356, 31229, 45548, 56424, 65535}},
    {0, 0, {0, 0, 0, 256, 4095, 20735, 65535}},
    {1, 53, {0, 3328, 6427, 34673, 50540, 59637, 65535}},
    {1, 255, {0, 130, 263, 2621, 7282, 17873, 65535}},
    {2, 53, {0, 5190, 8491, 30604, 45045, 56157, 65535}},
    {3, 53, {0, 202, 404, 5672, 18485, 38439, 65535}},
    {2, 0, {0, 0, 0, 0, 0, 0, 0}},
    {3, 0, {0, 0, 0, 0, 0, 0, 0}},
};

// The reference inputs' points of a 65-point curve.
inline std::vector<int32_t> ReferencePoints(const int32_t* curve) {
    std::vector<int32_t> points;
    for (int i : kGammaReferenceInputs) points.push_back(curve[i]);
    return points;
}

}  // namespace qx_test
