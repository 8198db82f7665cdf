// CGammaCtrl: the Gamma page's curve view, a static that draws its own copy
// of the curve points in a frame on white.
#pragma once

#include <cstdint>
#include <vector>

#include "drawn_static.h"

class CGammaCtrl : public CDrawnStatic {
public:
    // Copies the points and redraws.
    void SetCurve(const std::vector<int32_t>& points);
    const std::vector<int32_t>& Curve() const { return points_; }

protected:
    void EraseBackground(HDC dc) const override;
    void Draw(HDC dc) const override;

private:
    std::vector<int32_t> points_;
};
