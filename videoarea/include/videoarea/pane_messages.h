// The private window messages a video pane posts to the window that holds
// it or to the panel around that (numbers fixed by the programs' message
// range), and the keys a pane reacts to.
#pragma once

#include "winframe/win.h"

namespace videoarea {

constexpr UINT WM_PANE_SELECTED = 0x295F;
constexpr UINT WM_PANE_DBLCLK = 0x2960;
constexpr UINT WM_PANE_DRAW_BEGIN = 0x2969;
constexpr UINT WM_PANE_DRAW_END = 0x296B;
constexpr UINT WM_PANE_DRAW_MOVE = 0x296C;

constexpr WPARAM kKeyEscape = 27;

inline bool IsKeyMessage(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

}  // namespace videoarea
