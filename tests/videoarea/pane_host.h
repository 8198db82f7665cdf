// Stand-ins around a video area in the tests: a panel window holding the
// area's window, and an owner that records what the area hands it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "videoarea/video_area_wnd.h"

namespace videoarea {

// A panel stand-in (a plain top-level window) holding a video area.
struct PaneHost {
    PaneHost() {
        panel = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 10, 10, 420, 320, nullptr, nullptr,
                                  nullptr, nullptr);
        area = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10,
                                 400, 300, panel, nullptr, nullptr, nullptr);
    }
    ~PaneHost() { ::DestroyWindow(panel); }
    PaneHost(const PaneHost&) = delete;
    PaneHost& operator=(const PaneHost&) = delete;
    // The messages the panes posted to the panel, then those to the area,
    // each in order (a message's hwnd tells which).
    std::vector<MSG> Posted() {
        std::vector<MSG> out;
        MSG msg;
        for (HWND window : {panel, area}) {
            while (::PeekMessageA(&msg, window, 0x2900, 0x29FF, PM_REMOVE)) out.push_back(msg);
        }
        return out;
    }
    HWND panel, area;
};

// Two commands as the control's panel puts them in its menu.
constexpr UINT kRecord = 32771, kConnect = 32775;

class MenuOwner : public VideoAreaOwner {
public:
    int32_t BuildContextMenu(HMENU) override { return -1; }
    bool OnContextCommand(UINT command) override {
        commands.push_back(command);
        return true;
    }
    void OnPaneSelected() override { ++selected; }
    void OnPaneDoubleClick() override { ++doubleClicks; }
    std::vector<UINT> commands;
    int selected = 0;
    int doubleClicks = 0;
};

}  // namespace videoarea
