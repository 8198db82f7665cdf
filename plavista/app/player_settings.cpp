/*
 * Walks a window's parent chain a given number of generations up and returns the PlayerSettings of
 * the window found there, or null.
 */
#include "player_settings.h"

#include "winframe/window.h"

namespace plavista {

PlayerSettings* SettingsAbove(HWND hwnd, int generations) {
    for (int i = 0; i < generations && hwnd != nullptr; ++i) hwnd = ::GetParent(hwnd);
    if (hwnd == nullptr) return nullptr;
    return dynamic_cast<PlayerSettings*>(wf::Window::FromHandle(hwnd));
}

}  // namespace plavista
