// A button's "mouse is over me" state, lit on a mouse move and put out by
// the mouse-leave notification it asks the system for. Each call answers
// whether the state changed, so that its owner repaints only then.
#pragma once

#include <windows.h>

namespace widgets {

class MouseHover {
public:
    bool IsOn() const { return on_; }

    // Lights up when a leave notification could be asked for.
    bool Enter(HWND window);
    // A mouse move for a flat button: lights up while the window under the
    // cursor is this one (and, with onlyWhenActive, some window of the
    // program is active), goes out when it is another.
    bool Follow(HWND window, bool onlyWhenActive);
    // Withdraws the pending leave notification; stays lit when it cannot.
    bool Cancel(HWND window);
    // The mouse left, or the window lost its focus or activation.
    bool Clear();

private:
    static bool AskForLeave(HWND window, DWORD flags);

    bool on_ = false;
};

}  // namespace widgets
