// Flat popup menus: a per-thread hook subclasses every popup-menu window of
// the thread when it is made, taking away its three-dimensional border.
#pragma once

#include "winframe/win.h"

namespace videoarea {

// Per thread; a second install on the same thread is ignored.
void InstallMenuHook();
void RemoveMenuHook();
// Exposed for tests: the hook and the menu windows' procedure.
LRESULT CALLBACK MenuHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FlatMenuWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The property that holds a subclassed menu window's previous procedure.
constexpr const char* kMenuOldProc = "CoolMenu_oldProc";

}  // namespace videoarea
