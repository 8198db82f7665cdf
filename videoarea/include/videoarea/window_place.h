// Moving and sizing the windows around video panes, and the panes, on the
// user-interface thread.
//
// The video panes are painted by the players' drawing threads. A move
// copies none of the old pixels (the next picture or a repaint fills the
// new place): a copy of bits that another thread keeps drawing into waits,
// under Wine, for the display server's exposure report on the connection
// that thread draws through too, and that wait did not always end; the user
// interface thread then stopped answering with the call half done.
#pragma once

#include <windows.h>

namespace videoarea {

inline bool PlaceWindow(HWND window, int x, int y, int width, int height) {
    return ::SetWindowPos(window, nullptr, x, y, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS) != 0;
}

// Z-order, position, size and flags of SetWindowPos, never copying bits.
inline bool PlaceWindow(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
    return ::SetWindowPos(window, after, x, y, width, height, flags | SWP_NOCOPYBITS) != 0;
}

}  // namespace videoarea
