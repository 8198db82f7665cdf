/*
 * Turns window positions and analysis-grid coordinates into picture units, and applies the rules
 * by which the editing code moves and resizes a region. MoveBy and ResizeTo first ask Touching
 * which picture edges the region meets and refuse to push it further into them. The caller then
 * runs LimitSize and LimitPosition, in that order, to force the minimum size and keep the region
 * inside the picture. Each sum of caller values is formed in 64 bits and passed through
 * ClampToInt.
 */
#include "overlay/overlay_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace strevo::overlay {

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinRegionSize = 32;
// The bottom-right square that InsideForSelection leaves out of selection.
constexpr int64_t kCornerSize = 4;

struct Edges {
    bool left, top, right, bottom;
};

// A region touches the left or top edge at coordinate 0 or below, and the right or bottom edge
// when its far side reaches or passes the picture size.
Edges Touching(const RegionPlace& r, int32_t w, int32_t h) {
    return {r.x < 1, r.y < 1, int64_t{r.x} + r.width >= w, int64_t{r.y} + r.height >= h};
}

}  // namespace

int32_t ClampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, kIntMin, kIntMax));
}

// NaN gives 0; infinities and out-of-range values are clamped to the int32 limits before the cast.
int32_t ClampToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(
        std::clamp(value, static_cast<double>(kIntMin), static_cast<double>(kIntMax)));
}

// Negative halves round toward zero: 2.5 gives 3, -2.5 gives -2 and -1.7 gives -1.
int32_t Rounded(double value) {
    return ClampToInt(std::trunc(value + 0.5));
}

// Dividing by the window-to-picture ratio scales by picture over window: a window 800 wide and a
// picture 1920 wide put x 400 at 960.
PicturePoint WindowToPicture(const Geometry& g, int32_t x, int32_t y) {
    const double rx = static_cast<double>(g.windowWidth) / g.picWidth;
    const double ry = static_cast<double>(g.windowHeight) / g.picHeight;
    return {Rounded(x / rx), Rounded(y / ry)};
}

// With the same sizes, 2 / (800/1920) = 4.8, which rounds to 5 picture units.
PicturePoint GrabTolerance(const Geometry& g) {
    const double rx = static_cast<double>(g.windowWidth) / g.picWidth;
    const double ry = static_cast<double>(g.windowHeight) / g.picHeight;
    return {Rounded(2 / rx), Rounded(2 / ry)};
}

// A grid 176 wide and a picture 1920 wide put grid x 88 at 960.
int32_t GridToPicture(int32_t value, int32_t gridSize, int32_t picSize) {
    const double scale = static_cast<double>(gridSize) / picSize;
    return Rounded(value / scale);
}

bool OnResizeCorner(const RegionPlace& r, PicturePoint p, PicturePoint grab) {
    // Distances are measured from the last column and row inside the region: x 100 and width 64
    // make column 163, and p.x 166 with grab 5 is within reach.
    const int64_t cx = int64_t{p.x} - r.x - r.width + 1;
    const int64_t cy = int64_t{p.y} - r.y - r.height + 1;
    return std::llabs(cx) <= grab.x && std::llabs(cy) <= grab.y;
}

bool InsideForSelection(const RegionPlace& r, PicturePoint p) {
    const int64_t right = int64_t{r.x} + r.width;
    const int64_t bottom = int64_t{r.y} + r.height;
    // The strict comparisons leave the border lines themselves out.
    const bool inside = r.x < p.x && p.x < right && r.y < p.y && p.y < bottom;
    const bool inCorner = p.x >= right - kCornerSize && p.y >= bottom - kCornerSize;
    return inside && !inCorner;
}

// A move never pushes an item further into an edge it touches.
void MoveBy(RegionPlace& r, int32_t w, int32_t h, int64_t dx, int64_t dy) {
    const Edges e = Touching(r, w, h);
    const bool pushX = (e.left && dx < 0) || (e.right && dx > 0);
    const bool pushY = (e.top && dy < 0) || (e.bottom && dy > 0);
    const int touching = int{e.left} + e.top + e.right + e.bottom;
    // When two or more edges are touched, any push cancels the whole move; with one edge only the
    // pushed axis is held, so at x 0, dx -5 with dy 3 leaves x and adds 3 to y.
    if (touching >= 2 && (pushX || pushY)) return;
    if (!pushX) r.x = ClampToInt(int64_t{r.x} + dx);
    if (!pushY) r.y = ClampToInt(int64_t{r.y} + dy);
}

// At the right or bottom edge a region may only shrink in that direction.
void ResizeTo(RegionPlace& r, int32_t w, int32_t h, PicturePoint p) {
    const Edges e = Touching(r, w, h);
    // Growth or shrinkage is judged against the previous pointer position, and that same delta is
    // added to the size: width 64, lastX 160 and p.x 150 give 54.
    const bool shrinkX = p.x <= r.lastX;
    const bool shrinkY = p.y <= r.lastY;
    if (e.right && e.bottom && !(shrinkX && shrinkY)) return;
    // With only the right edge touched, width changes only when shrinking. At the corner the early
    // return has already required both axes to shrink.
    const bool changeX = !e.right || e.bottom || shrinkX;
    const bool changeY = !e.bottom || e.right || shrinkY;
    if (changeX) r.width = ClampToInt(int64_t{r.width} + p.x - r.lastX);
    if (changeY) r.height = ClampToInt(int64_t{r.height} + p.y - r.lastY);
}

void LimitSize(RegionPlace& r, int32_t w, int32_t h) {
    // The picture cap wins over the minimum: a picture 20 wide gives width 20.
    r.width = std::min(std::max(r.width, kMinRegionSize), w);
    r.height = std::min(std::max(r.height, kMinRegionSize), h);
}

void LimitPosition(RegionPlace& r, int32_t w, int32_t h) {
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    // Because LimitSize ran first, width is at most w, so w - width is not negative.
    if (int64_t{r.x} + r.width > w) r.x = ClampToInt(int64_t{w} - r.width);
    if (int64_t{r.y} + r.height > h) r.y = ClampToInt(int64_t{h} - r.height);
}

}  // namespace strevo::overlay
