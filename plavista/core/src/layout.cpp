/*
 * Computes fixed pixel placements for the player window's controls from the client width and
 * height. Edges are reached through w and h; centred pieces go through w / 2 and h / 2. Every
 * offset is a constant and nothing reads a window, so the results depend only on the arguments.
 * InResizeGrip and ResizeTo serve the grip drag and share the minimum size from the header.
 */
#include "plavista/layout.h"

#include <algorithm>

#include "plavista/resource.h"

namespace plavista {

std::vector<Placement> FrameLayout(int w, int h, bool showLogo) {
    std::vector<Placement> p = {
        {IDC_TITLE, 6, 7, w - 30, 22, true},
        {IDC_TOP_LEFT, 0, 0, 6, 24, false},
        {IDC_TOP_RIGHT, w - 6, 0, 6, 24, false},
        {IDC_BOTTOM_LINE, 0, h - 30, w, 5, false},
        {IDC_TOP_MIDDLE, 6, 0, w - 12, 24, false},
        {IDC_BOTTOM_BAR, 73, h - 54, w - 150, 54, false},
        {IDC_BOTTOM_LEFT, 0, h - 54, 4, 54, false},
        {IDC_BOTTOM_RIGHT, w - 5, h - 54, 5, 54, false},
        {IDC_BAR_LEFT, 4, h - 54, 69, 54, false},
        {IDC_BAR_RIGHT, w - 77, h - 54, 72, 54, false},
        {IDC_EDGE_LEFT, 0, 24, 3, h - 24, false},
        {IDC_EDGE_RIGHT, w - 3, 24, 3, h - 24, false},
    };
    // The 106 x 26 logo is centred: at the minimum width of 340 its left edge is 170 - 53 = 117.
    // It is added before the video area and video window.
    if (showLogo) p.push_back({IDC_LOGO, w / 2 - 53, h / 2 - 20, 106, 26, true});
    // 24 pixels of top frame plus the 54-pixel bottom bar give h - 78. At 340 x 308 both video
    // placements are 328 x 230.
    p.push_back({IDC_VIDEO_AREA, 6, 24, w - 12, h - 78, false});
    p.push_back({IDC_VIDEO, 6, 24, w - 12, h - 78, false});
    return p;
}

std::vector<Placement> ButtonLayout(int w, int h) {
    // c is the horizontal centre. The 32-pixel play button starts at c - 35, so the step button at
    // c + 4 leaves a 7-pixel gap; slow and stop sit to the left.
    const int c = w / 2;
    return {
        {1 /* close */, w - 20, 8, 10, 10, true},   {IDC_MAXIMIZE, w - 37, 8, 10, 10, true},
        {IDC_MINIMIZE, w - 54, 8, 10, 10, true},    {IDC_PLAY, c - 35, h - 38, 32, 32, true},
        {IDC_SLOW, c - 97, h - 38, 24, 32, true},   {IDC_STOP, c - 66, h - 38, 24, 32, true},
        {IDC_STEP, c + 4, h - 38, 24, 32, true},    {IDC_FAST, c + 35, h - 38, 24, 32, true},
        {IDC_OPEN, 6, h - 35, 24, 24, true},        {IDC_SETTINGS, 30, h - 35, 24, 24, true},
        {IDC_SNAPSHOT, 54, h - 35, 24, 24, true},   {IDC_MUTE, w - 103, h - 35, 24, 24, true},
        {IDC_SPEED, w - 135, h - 30, 24, 24, true},
    };
}

std::vector<Placement> TimeBarLayout(int w, int h) {
    return {
        {IDC_VOLUME, w - 74, h - 30, 55, 13, true},
        {IDC_POSITION, 73, h - 51, w - 150, 11, true},
        {IDC_TIME_LEFT, 16, h - 51, 60, 11, true},
        {IDC_TIME_RIGHT, w - 67, h - 51, 60, 11, true},
    };
}

bool InResizeGrip(int x, int y, int w, int h) {
    return x > w - 20 && y > h - 20;
}

TrackSize ResizeTo(int x, int y, int rightDistance, int bottomDistance) {
    // Example: a press 10 pixels from the right edge, dragged to x = 200, gives 210, which is
    // raised to 340. Each axis is clamped separately.
    return {std::max(x + rightDistance, kMinWidth), std::max(y + bottomDistance, kMinHeight)};
}

}  // namespace plavista
