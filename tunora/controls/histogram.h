// CHistogram: the Statistics page's five-bin luminance histogram, grey bars
// whose widths follow the thresholds, with one boundary movable live.
#pragma once

#include <cstdint>

#include "drawn_static.h"
#include "tunora/histogram_geometry.h"

class CHistogram : public CDrawnStatic {
public:
    // Takes over a template static and makes it owner-drawn.
    bool SubclassDlgItem(UINT id, HWND parent);
    // bins: the five bins as the library reads them; positions: the four
    // thresholds followed by 255.
    void SetData(const int32_t* bins, const int32_t* positions);
    // Moves the right edge of bar k and redraws; refused (false) as the
    // model refuses it.
    bool MoveBoundary(int32_t k, uint16_t position);
    const tunora::HistogramModel& Model() const { return model_; }

protected:
    // All of the picture is drawn with the background.
    void EraseBackground(HDC dc) const override { Draw(dc); }
    void Draw(HDC dc) const override;
    bool OnReflected(wf::Message& m) override;

private:
    tunora::HistogramModel model_;
    bool visible_ = true;
};
