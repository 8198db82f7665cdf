// What differs between the programs that show a video area: each owner
// gives its pane manager and its area window one of these records at
// construction.
#pragma once

#include <cstdint>

#include "videoarea/pane_geometry.h"
#include "winframe/win.h"

namespace videoarea {

// The owner-drawn context menu's colours (COLORREF).
struct MenuColours {
    COLORREF plain, highlight, text, selectedText;
};

struct AreaBehaviour {
    const char* paneClass;  // the window class the panes register
    int32_t layouts;        // layout kinds offered, from one pane up (4: 1, 4, 9 or 16 panes)
    int32_t singleMargin;   // pixels between a lone pane and the area's edges
    bool drawsFrames;       // grey frames around the panes, a light one around the active pane
    // A double click shows the pane alone over the whole screen (Escape
    // brings it back); otherwise the area's owner is told.
    bool paneFullScreen;
    // A press, drag and release on the active pane reach the panel (the
    // area's parent) as drawing notices, and a left press on another pane
    // tells the panel; otherwise either press on another pane tells the area.
    bool reportsDrawing;
    bool dropsToTopWindow;  // files dropped on a pane go to the top-level window
    // Codes for a layout kind out of range, a missing window or out pointer,
    // and a layout that failed.
    int32_t errKind, errArgument, errLayout;

    bool systemMenuColours;  // the system's menu colours, else menuColours
    MenuColours menuColours;
    int32_t menuItemWidth;
    int32_t menuTextTop;   // the caption's distance from the item's top
    bool fillsSeparators;  // a separator is filled in the plain colour too
    bool flatMenus;        // popup menus of the area's thread lose their border
};

// The control's live panel: up to 16 panes with frames, each able to fill
// the screen, drawing notices for the detection set-up, and a menu in the
// system's colours.
inline constexpr AreaBehaviour kControlArea{.paneClass = "QxPanoctlVideoPane",
                                            .layouts = 4,
                                            .singleMargin = 2,
                                            .drawsFrames = true,
                                            .paneFullScreen = true,
                                            .reportsDrawing = true,
                                            .dropsToTopWindow = false,
                                            .errKind = kPaneErrKind,
                                            .errArgument = kPaneErrArgument,
                                            .errLayout = kPaneErrLayout,
                                            .systemMenuColours = true,
                                            .menuColours = {},
                                            .menuItemWidth = 120,
                                            .menuTextTop = 2,
                                            .fillsSeparators = false,
                                            .flatMenus = false};

// The stand-alone player: one pane without frames whose double click and
// dropped files go to the main window, plain -1 codes, and a dark flat menu.
inline constexpr AreaBehaviour kPlayerArea{.paneClass = "PlavistaVideoPane",
                                           .layouts = 1,
                                           .singleMargin = 3,
                                           .drawsFrames = false,
                                           .paneFullScreen = false,
                                           .reportsDrawing = false,
                                           .dropsToTopWindow = true,
                                           .errKind = -1,
                                           .errArgument = -1,
                                           .errLayout = -1,
                                           .systemMenuColours = false,
                                           .menuColours = {0x1B1B1B, 0x6A5E1C, 0x999999, 0xCCCCCC},
                                           .menuItemWidth = 62,
                                           .menuTextTop = 5,
                                           .fillsSeparators = true,
                                           .flatMenus = true};

}  // namespace videoarea
