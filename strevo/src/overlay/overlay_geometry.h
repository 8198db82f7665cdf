// The arithmetic of the overlay: window to picture coordinates, the analysis
// grids to picture coordinates, and the rules that move and resize a region
// inside the picture. Sums run in 64 bits and land clamped in 32 bits, so no
// caller value can overflow them.
#pragma once

#include <cstdint>

namespace strevo::overlay {

// The last sizes the player reported; 0 until the first frame.
struct Geometry {
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t picWidth = 0;
    int32_t picHeight = 0;
    bool Complete() const {
        return windowWidth > 0 && windowHeight > 0 && picWidth > 0 && picHeight > 0;
    }
};

// Where a region sits and where the pointer last was, in picture units.
struct RegionPlace {
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool selected = false;
};

int32_t ClampToInt(int64_t value);
int32_t ClampToInt(double value);

// (int)(value / scale + 0.5), truncated toward zero and clamped.
int32_t Rounded(double value);

struct PicturePoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A window point in picture units, and the grab tolerance of 2 window units.
// Needs a complete geometry.
PicturePoint WindowToPicture(const Geometry& g, int32_t x, int32_t y);
PicturePoint GrabTolerance(const Geometry& g);

// A coordinate of a gridWidth-wide grid in a picture picWidth wide.
int32_t GridToPicture(int32_t value, int32_t gridSize, int32_t picSize);

// True when the point is on the region's bottom-right corner.
bool OnResizeCorner(const RegionPlace& r, PicturePoint p, PicturePoint grab);
// True when the point is inside the region but off its 4-unit corner.
bool InsideForSelection(const RegionPlace& r, PicturePoint p);

void MoveBy(RegionPlace& r, int32_t picWidth, int32_t picHeight, int64_t dx, int64_t dy);
void ResizeTo(RegionPlace& r, int32_t picWidth, int32_t picHeight, PicturePoint p);
// At least 32 x 32, at most the picture; then inside the picture.
void LimitSize(RegionPlace& r, int32_t picWidth, int32_t picHeight);
void LimitPosition(RegionPlace& r, int32_t picWidth, int32_t picHeight);

}  // namespace strevo::overlay
