/*
 * Keeps one on_ flag for whether the cursor is over a window and asks the system for leave or
 * hover notices with TrackMouseEvent. Enter lights the flag once per stay and asks for
 * WM_MOUSELEAVE, Cancel withdraws that request, and Clear only drops the flag, for when the leave
 * notice has already come. Each of these returns true only when the flag changed.
 */
#include "widgets/mouse_hover.h"

namespace widgets {

bool MouseHover::Track(HWND window, DWORD flags, DWORD hoverMs) {
    // The hover delay matters only when TME_HOVER is among the flags.
    TRACKMOUSEEVENT track{sizeof track, flags, window, hoverMs};
    return ::TrackMouseEvent(&track) != 0;
}

bool MouseHover::AskForHover(HWND window, DWORD delayMs) {
    return Track(window, TME_HOVER | TME_LEAVE, delayMs);
}

bool MouseHover::Enter(HWND window) {
    if (on_ || !Track(window, TME_LEAVE)) return false;
    on_ = true;
    return true;
}

bool MouseHover::Follow(HWND window, bool onlyWhenActive) {
    POINT at{};
    ::GetCursorPos(&at);
    // The cursor is checked directly, so a cursor over another window clears the flag even without
    // a leave notice.
    if (::WindowFromPoint(at) != window) return Clear();
    if (on_ || (onlyWhenActive && ::GetActiveWindow() == nullptr)) return false;
    // Lit even when the system refuses the notification: the next move
    // off the window puts it out.
    on_ = true;
    Track(window, TME_LEAVE);
    return true;
}

bool MouseHover::Cancel(HWND window) {
    if (!on_ || !Track(window, TME_CANCEL | TME_LEAVE)) return false;
    on_ = false;
    return true;
}

bool MouseHover::Clear() {
    if (!on_) return false;
    on_ = false;
    return true;
}

}  // namespace widgets
