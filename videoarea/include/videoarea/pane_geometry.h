// Where the video panes go and how their frames are drawn, as plain
// arithmetic over rectangles: the pane manager applies it to windows, the
// tests check it without any.
#pragma once

#include <array>
#include <cstdint>

namespace videoarea {

constexpr int32_t kPaneCount = 16;
constexpr int32_t kPaneErrKind = int32_t(0xA1878010);
constexpr int32_t kPaneErrArgument = int32_t(0xA1878012);
constexpr int32_t kPaneErrLayout = int32_t(0xA1878047);

struct PaneRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PaneRect&) const = default;
};

// Panes shown by a layout kind: 0 one, 1 four, 2 nine, 3 sixteen; others 0.
int32_t PanesOfKind(int32_t kind);
// n of an n x n grid of count panes (1, 2, 3, 4).
int32_t GridSide(int32_t count);

// The rectangles a layout gives: every pane that exists gets one, the empty
// rectangle when the layout does not show it.
struct PanePlan {
    std::array<PaneRect, kPaneCount> rects{};
    std::array<bool, kPaneCount> shown{};
};

// One pane at first, margin pixels inside the client rectangle.
PanePlan PlanSingle(const PaneRect& client, int32_t first, int32_t margin);
// An n x n grid of count panes from pane first on (rows end at pane 15),
// 2 pixels apart with a 2-pixel margin; the first columns and rows take the
// pixels that do not divide evenly.
PanePlan PlanGrid(int32_t count, const PaneRect& client, int32_t first);

// Which sides of a pane's frame are drawn around the active pane's
// neighbours, which share the active frame's side.
enum class FrameShape { kNone, kFull, kOpenBottom, kOpenTop, kOpenRight, kOpenLeft };
// The grey frame of pane k with active pane a among count visible panes.
FrameShape FrameOf(int32_t k, int32_t active, int32_t count);
// Whether the active pane's light frame is drawn.
bool ActiveFrameShown(int32_t active, int32_t first, int32_t count);

// A frame as up to three polylines of up to four points, over the pane's
// rectangle enlarged by one pixel.
struct FramePoint {
    int32_t x, y;
    bool operator==(const FramePoint&) const = default;
};
struct FrameLines {
    int32_t lines = 0;
    std::array<int32_t, 3> points{};
    std::array<std::array<FramePoint, 4>, 3> line{};
};
FrameLines LinesOf(FrameShape shape, const PaneRect& enlarged);

// The caption over a pane: font height and character width, text origin.
struct CaptionPlacement {
    int32_t fontHeight, charWidth, x, y;
};
CaptionPlacement PlaceCaption(int32_t width, int32_t height, int32_t textLength);

// A pane index as the manager keeps it: -1 keeps the active one, anything
// else lands in 0..15.
int32_t ClampPaneIndex(int32_t index);

// Mouse positions in a message's lParam: signed 16-bit halves (a drag that
// leaves the pane to the left or top gives negative values).
int32_t PointX(intptr_t lParam);
int32_t PointY(intptr_t lParam);
// x in the low 16 bits, y in the high 16 bits.
intptr_t PackPoint(int32_t x, int32_t y);

}  // namespace videoarea
