// Where the player window's controls go for a client size: pure functions of
// the size (and of whether the logo shows), so that they are tested without
// a window.
#pragma once

#include <vector>

namespace plavista {

struct Placement {
    int id;
    int left, top, width, height;
    bool bottomOfZOrder;
    bool operator==(const Placement&) const = default;
};

// The frame pieces, the title, the logo (when showLogo) and the video area
// and video window.
std::vector<Placement> FrameLayout(int w, int h, bool showLogo);
// The caption and playback buttons and the speed label.
std::vector<Placement> ButtonLayout(int w, int h);
// The sliders and the time labels.
std::vector<Placement> TimeBarLayout(int w, int h);

// The smallest window the resize grip leaves.
constexpr int kMinWidth = 340;
constexpr int kMinHeight = 308;
// The grip: the bottom-right 20 x 20 pixels of the client area.
bool InResizeGrip(int x, int y, int w, int h);
struct TrackSize {
    int width, height;
};
// The window size while dragging the grip to client point (x, y), with the
// distances from the press point to the right and bottom edges.
TrackSize ResizeTo(int x, int y, int rightDistance, int bottomDistance);

}  // namespace plavista
