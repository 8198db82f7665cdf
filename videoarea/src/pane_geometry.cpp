/*
 * Layout arithmetic for the pane area, touching no window. It gives how many panes each layout
 * kind shows, and where each pane sits, alone or in a square grid. It also gives which frame lines
 * surround a pane relative to the active one, where a caption goes, and how mouse coordinates are
 * packed into and read from a message parameter.
 */
#include "videoarea/pane_geometry.h"

#include <algorithm>

namespace videoarea {

int32_t PanesOfKind(int32_t kind) {
    switch (kind) {
        case 0:
            return 1;
        case 1:
            return 4;
        case 2:
            return 9;
        case 3:
            return 16;
        default:
            return 0;
    }
}

// Returns the largest n with n*n <= count, never below 1: 4 gives 2, 10 gives 3, 0 gives 1.
int32_t GridSide(int32_t count) {
    int32_t n = 1;
    while ((n + 1) * (n + 1) <= count) ++n;
    return n;
}

PanePlan PlanSingle(const PaneRect& client, int32_t first, int32_t margin) {
    PanePlan plan;
    // An index outside the panes leaves an empty plan with nothing shown.
    if (first < 0 || first >= kPaneCount) return plan;
    plan.rects[first] = {client.left + margin, client.top + margin, client.right - margin,
                         client.bottom - margin};
    plan.shown[first] = true;
    return plan;
}

PanePlan PlanGrid(int32_t count, const PaneRect& client, int32_t first) {
    PanePlan plan;
    const int32_t n = GridSide(count);
    // Two pixels per column, plus two at the edge, are taken off before the rest is shared out.
    // Width 101 with n 2 gives w 95, cw 47 and wr 1, so column 0 spans 2..50 and column 1 spans
    // 52..99; the first wr columns are one pixel wider.
    const int32_t w = (client.right - client.left) - (2 * n + 2);
    const int32_t h = (client.bottom - client.top) - (2 * n + 2);
    const int32_t cw = w / n, wr = w % n, ch = h / n, hr = h % n;
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < n; ++i) {
            // Cells are numbered from first, so a grid can start part way through the panes; a
            // cell past the last pane ends the plan.
            const int32_t k = first + j * n + i;
            if (k < 0) continue;
            if (k >= kPaneCount) return plan;
            PaneRect& r = plan.rects[k];
            if (i < wr) {
                r.left = client.left + 2 + i * (cw + 3);
                r.right = r.left + cw + 1;
            } else {
                r.left = client.left + 2 + wr + i * (cw + 2);
                r.right = r.left + cw;
            }
            if (j < hr) {
                r.top = client.top + 2 + j * (ch + 3);
                r.bottom = r.top + ch + 1;
            } else {
                r.top = client.top + 2 + hr + j * (ch + 2);
                r.bottom = r.top + ch;
            }
            plan.shown[k] = true;
        }
    }
    return plan;
}

FrameShape FrameOf(int32_t k, int32_t active, int32_t count) {
    const int32_t n = GridSide(count);
    const int32_t row = active / n, col = active % n;
    // Panes beside the active one lose the side facing it. With n 3 and active 4: pane 1 opens at
    // the bottom, 7 at the top, 3 on the right, 5 on the left, 4 gets no grey frame, and the rest
    // get a full one.
    if (k == (row - 1) * n + col) return FrameShape::kOpenBottom;
    if (k == (row + 1) * n + col) return FrameShape::kOpenTop;
    if (col > 0 && k == row * n + col - 1) return FrameShape::kOpenRight;
    if (col + 1 < n && k == row * n + col + 1) return FrameShape::kOpenLeft;
    if (k == active) return FrameShape::kNone;
    return FrameShape::kFull;
}

bool ActiveFrameShown(int32_t active, int32_t first, int32_t count) {
    return (active >= first && active < first + count) || (count == 1 && active == first);
}

FrameLines LinesOf(FrameShape shape, const PaneRect& e) {
    FrameLines f;
    auto add = [&f](std::initializer_list<FramePoint> points) {
        int32_t i = 0;
        for (const FramePoint& p : points) f.line[f.lines][i++] = p;
        f.points[f.lines++] = i;
    };
    const int32_t l = e.left, t = e.top, r = e.right, b = e.bottom;
    switch (shape) {
        case FrameShape::kFull:
            // A pane two pixels or less across, in either direction, gets no frame.
            if (l + 2 < r && t + 2 < b) {
                add({{r, t}, {l, t}});
                add({{l, t - 1}, {l, b}, {r, b}, {r, t - 1}});
            }
            break;
        case FrameShape::kOpenBottom:
            // Each shape is one to three polylines; the side toward the active pane is the one
            // left out.
            add({{r, b}, {r, t - 1}});
            add({{r, t}, {l - 1, t}});
            add({{l, t}, {l, b}});
            break;
        case FrameShape::kOpenTop:
            add({{l, t}, {l, b}, {r, b}, {r, t}});
            break;
        case FrameShape::kOpenRight:
            add({{r, t}, {l - 1, t}});
            add({{l, t}, {l, b}, {r, b}});
            break;
        case FrameShape::kOpenLeft:
            add({{l, t}, {r, t}, {r, b}, {l, b}});
            break;
        case FrameShape::kNone:
            break;
    }
    return f;
}

CaptionPlacement PlaceCaption(int32_t width, int32_t height, int32_t textLength) {
    CaptionPlacement c{};
    c.fontHeight = height / 8;
    // Width 400, height 300 and five characters give font height 37, character width 40, and text
    // at 100,113; no text gives character width 0.
    c.charWidth = textLength > 0 ? width / (2 * textLength) : 0;
    c.x = width / 4;
    c.y = height / 2 - height / 8;
    return c;
}

int32_t ClampPaneIndex(int32_t index) {
    if (index == -1) return -1;
    // -1 means no pane and is kept; any other value is pulled into 0..kPaneCount-1.
    return std::clamp(index, int32_t(0), kPaneCount - 1);
}

int32_t PointX(intptr_t lParam) {
    // Sign-extends the low word, so a point left of the window (low word 0xFFFF) reads as -1.
    return static_cast<int16_t>(static_cast<uint16_t>(lParam & 0xFFFF));
}

int32_t PointY(intptr_t lParam) {
    return static_cast<int16_t>(static_cast<uint16_t>((lParam >> 16) & 0xFFFF));
}

intptr_t PackPoint(int32_t x, int32_t y) {
    // Each coordinate is cut to 16 bits and the pair is built unsigned, so -1,-1 gives 0xFFFFFFFF
    // with no sign spreading into a wider intptr_t; PointX and PointY read it back.
    const uint32_t packed = (uint32_t(uint16_t(x))) | (uint32_t(uint16_t(y)) << 16);
    return static_cast<intptr_t>(packed);
}

}  // namespace videoarea
